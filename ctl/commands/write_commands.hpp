#pragma once
// The commands that change what is registered or active beyond set, and the doctor's repairs,
// one for both systems.

#include "ctl/cli/command.hpp"

CommandSpec UnsetCommand();
CommandSpec RegisterCommand();
CommandSpec ForgetCommand();
CommandSpec FixCommand();
