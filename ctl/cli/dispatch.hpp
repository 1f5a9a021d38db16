#pragma once
// The command line of tolvanectl from its first argument to its exit code: --help, --version,
// or one command of the table, with its options read and its errors reported.

#include <span>
#include <string>
#include <vector>

#include "ctl/cli/command.hpp"
#include "ctl/cli/exit_code.hpp"
#include "platform/base/text_sink.hpp"

// Runs `arguments` (those after the program's name) against `commands`:
//   (none)                          usage error: no command given
//   --help, -h, /?, help            the program's help, to `out`
//   help <command>                  that command's help
//   --version                       the version
//   <command> ... --help            the command's help (-h and /? as well), whatever else is there
//   <command> [operands] [options]  the command, once its options and operands are as its row says
// An error, whoever raises it, goes to `err` as ReportError words it; a usage error also names
// the help to read. Returns the exit code: the command's own, or the error's.
ExitCode RunCommandLine(std::span<const CommandSpec> commands, const std::vector<std::string>& arguments,
                        TextSink& out, TextSink& err);
