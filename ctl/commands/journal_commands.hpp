#pragma once
// The commands that read and take back the journal of changes, one for both systems.

#include <string>
#include <vector>

#include "catalogue/journal/journal.hpp"
#include "ctl/cli/command.hpp"

CommandSpec HistoryCommand();
CommandSpec UndoCommand();

// The command line as the journal records it: "tolvanectl" and each argument, quoted where it
// needs to be.
std::string JournalCommandLine(const std::vector<std::string>& arguments);

// A "warning: ..." line for each damaged line of the journal.
std::string DamageWarnings(const JournalReading& reading);
