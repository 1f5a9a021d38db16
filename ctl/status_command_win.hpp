#pragma once
// tolvanectl status [--arch x64|x86|both] [--json]

#include "ctl/command.hpp"

CommandSpec StatusCommand();
