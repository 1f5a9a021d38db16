#pragma once
// tolvanectl layers [list] [--arch x64|x86|both] [--json]
// tolvanectl layers enable|disable <layer> [--arch x64|x86|both] [--user] [--force]

#include "ctl/command.hpp"

CommandSpec LayersCommand();
