#pragma once
// A command's row from the parts the system gives it (ctl/system/words.hpp) and its own.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "ctl/cli/command.hpp"
#include "ctl/system/words.hpp"

// The row named `name` with the system's operand, summary, description and exit codes.
CommandSpec RowOf(std::string_view name, const SystemRow& system);

// The options in the order given, each list after the one before.
std::vector<CommandOption> Options(std::initializer_list<std::vector<CommandOption>> parts);

// --json, in place of `form` ("the table" or "the text").
CommandOption JsonOption(std::string_view form);
