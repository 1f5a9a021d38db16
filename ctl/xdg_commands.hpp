#pragma once
// The commands of tolvanectl on Linux, on the loader's XDG convention: the same names, output
// shapes, JSON and exit codes as on Windows, with the active files in place of "ActiveRuntime".

#include <string_view>
#include <vector>

#include "ctl/command.hpp"

CommandSpec ListCommand();
CommandSpec SetCommand();
CommandSpec StatusCommand();
CommandSpec DoctorCommand();
CommandSpec GuardCommand();
CommandSpec RunCommand();
CommandSpec LayersCommand();

// --arch is taken so that it can be refused with a reason: on Linux one set of active files
// serves applications of every architecture. Raises EUsageError when `parsed` has it.
inline constexpr OptionRule archRefusedOption{"--arch", "<arch>"};
void RefuseArch(const ParsedOptions& parsed);

// The options of a command that reports: --arch (refused), --json in place of `form` ("the
// table"), and --wide.
std::vector<CommandOption> ReportOptions(std::string_view form);
