#pragma once
// tolvanectl set <runtime> [--arch x64|x86|both] [--force]

#include "ctl/command.hpp"

CommandSpec SetCommand();
