#pragma once
// `tolvanectl games [--json] [--wide]`, the same on both systems.

#include "ctl/command.hpp"

CommandSpec GamesCommand();
