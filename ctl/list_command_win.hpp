#pragma once
// tolvanectl list [--arch x64|x86|both] [--json]

#include "ctl/command.hpp"

CommandSpec ListCommand();
