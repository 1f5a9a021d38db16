#pragma once
// What `tolvanectl list` prints: per view, every registered entry, as an aligned table for
// people or as one JSON document for programs.

#include <string>
#include <vector>

#include "catalogue/runtime_listing.hpp"

// Per view a heading line, then a table with a header row and one row per entry: "*" before
// the active entry, its index (or "-"), display name (or "-"), family, registry data, manifest
// path, library path and state. Views are separated by an empty line.
std::string ListTable(const std::vector<RuntimeListing>& listings);

// {"schema": 1, "views": [{"arch": "x64", "runtimes": [<entry>, ...]}, ...]}
std::string ListJson(const std::vector<RuntimeListing>& listings);
