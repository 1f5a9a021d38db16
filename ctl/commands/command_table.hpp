#pragma once
// Every command of tolvanectl, in the order --help lists them.

#include <vector>

#include "ctl/cli/command.hpp"

std::vector<CommandSpec> TolvanectlCommands();
