#pragma once
// tolvanectl(1), made from the command table: every command with its synopsis, description,
// options and exit codes, then the exit codes of the program, in the man macros that man-db
// and groff read (man -l tolvanectl.1).

#include <span>
#include <string>

#include "ctl/cli/command.hpp"

std::string ManualPage(std::span<const CommandSpec> commands);

// `text` as roff reads it in running text: backslashes and hyphens escaped, a leading "." or
// "'" made text, line breaks made spaces. RoffText("--arch") == "\\-\\-arch".
std::string RoffText(std::string_view text);
