#pragma once
// The options of Linux's rows that say where a command reads and writes.

#include "platform/base/option_parser.hpp"

// --arch is taken so that it can be refused with a reason: on Linux one set of active files
// serves applications of every architecture.
inline constexpr OptionRule archRefusedOption{"--arch", "<arch>"};

// The system's active files (the first of $XDG_CONFIG_DIRS) instead of the user's.
inline constexpr OptionRule systemOption{"--system", ""};

// Raises EUsageError when `parsed` has --arch.
void RefuseArch(const ParsedOptions& parsed);
