#pragma once
// What `tolvanectl list` prints: per view, every registered entry, as an aligned table for
// people or as one JSON document for programs.

#include <string>
#include <vector>

#include "ctl/views/runtime_view.hpp"

// Per view a heading line, then a table with a header row and one row per entry: "*" before
// the active entry, its index (or "-"), display name (or "-"), family, registry data, manifest
// path, library path and state (a view of files has, in place of the data, where each manifest
// was found after its library, and says in its heading which file the loader takes); then, when
// a manifest ends Tolvane.exe's discovery before
// later entries, a line that says which. Views are separated by an empty line. With a `width`
// (a console's; 0 for none) that the table does not fit, each entry's paths (and data other
// than DWORD 0) go on lines of their own under its row, shortened in the middle, the family
// left out; on a console narrower still, its state too.
std::string ListTable(const std::vector<RuntimeView>& views, size_t width = 0);

// {"schema": 1, "views": [{"arch": "x64", "runtimes": [<entry>, ...]}, ...]}; a view of files
// has "activeFile" after "arch".
std::string ListJson(const std::vector<RuntimeView>& views);
