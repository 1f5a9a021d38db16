#pragma once
// What console mode prints when the first argument names no runtime.

#include <string>
#include <vector>

#include "catalogue/runtime_list.hpp"

// The header, the indexed list (or the line that none was found), the usage note, the example
// call with `executable` and the prompt, one string per line, without line ends.
std::vector<std::string> ListingLines(const TAvailableRuntimes& runtimes, const std::string& executable);
