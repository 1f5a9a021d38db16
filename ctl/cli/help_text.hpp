#pragma once
// The texts of --help and --version. Each fits one screen of 80 by 24 and lists the exit
// codes (a command's help those of the command), so that a script's author needs nothing
// else at hand.

#include <span>
#include <string>

#include "ctl/cli/command.hpp"

// The program's usage, the one-line summary of each command, and the exit codes.
std::string ProgramHelp(std::span<const CommandSpec> commands);

// One command's usage line, its description, its options and its exit codes.
std::string CommandHelp(const CommandSpec& command);

// The command's usage line: its name, its operand and each option in brackets.
// Synopsis(list) == "tolvanectl list [--arch x64|x86|both] [--json]"; operands from "--" on
// come after the options: "tolvanectl run <runtime> [--force] -- <program> [<arguments>...]".
// Options that would pass the 79th column after "usage: " go on further lines, indented under
// the operand.
std::string Synopsis(const CommandSpec& command);

// The version line, the copyright line and the web address.
std::string VersionText();
