#pragma once
// What console mode prints when the first argument names no runtime.

#include <string>
#include <vector>

#include "catalogue/runtimes/list.hpp"

// The header, the indexed list (or the line that none was found), the usage note, the example
// call with `executable` and the prompt, one string per line, without line ends. A name is shown
// by DisplayLine: its control characters and lone surrogates come out as U+FFFD.
std::vector<std::string> ListingLines(const TAvailableRuntimes& runtimes, const std::string& executable);
