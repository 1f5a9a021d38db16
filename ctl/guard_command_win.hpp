#pragma once
// tolvanectl guard [<runtime>] [--arch x64|x86|both] [--once]

#include "ctl/command.hpp"

CommandSpec GuardCommand();
