#pragma once
// The parts of each command's row that are the system's own: its help in the system's words,
// the options that say where it reads and writes (--arch and the registry's views on Windows;
// the one view, the active files' folder and --arch refused on Linux), the options only one
// system has, and the exit codes the command can end with there. The command's file puts them
// where its row has them.

#include <string_view>
#include <vector>

#include "ctl/cli/command.hpp"

struct SystemRow {
    std::string_view operand;  // "" when the command's own holds
    std::string_view summary;
    std::string_view description;
    std::vector<CommandOption> where;  // what the command reads and writes
    std::vector<CommandOption> more;   // what only this system has
    std::vector<ExitCodeMeaning> exitCodes;
};

SystemRow ListRow();
SystemRow StatusRow();
SystemRow DoctorRow();
SystemRow SetRow();
SystemRow GuardRow();
SystemRow LayersRow();
SystemRow RunRow();
