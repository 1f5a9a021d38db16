#pragma once
// tolvanectl run <runtime> [--layer <name>]... [--arch x64|x86] [--force] -- <program> [<arguments>...]

#include "ctl/command.hpp"

CommandSpec RunCommand();
