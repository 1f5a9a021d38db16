#pragma once
// Each command of tolvanectl, one file each, written once for both systems: its row (what the
// system says of it comes from ctl/system/words.hpp), its plan and its report.

#include "ctl/cli/command.hpp"

CommandSpec ListCommand();
CommandSpec SetCommand();
CommandSpec StatusCommand();
CommandSpec DoctorCommand();
CommandSpec GuardCommand();
CommandSpec LayersCommand();
CommandSpec RunCommand();
CommandSpec GamesCommand();
