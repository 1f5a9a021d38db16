#pragma once
// What `tolvanectl status` prints: per view, "ActiveRuntime" as stored, whether it names a
// registered entry, and whether that entry is usable.

#include <string>
#include <vector>

#include "ctl/views/runtime_view.hpp"

// A table with one row per view: ARCH, TYPE ("no key", "absent" or the value's type),
// REGISTERED ("yes, index 0", "yes" or "no"), NAME, STATE, and VALUE, what it holds as stored.
// With a `width` (a console's; 0 for none) that the table does not fit, each value goes on a
// line of its own under its row, shortened in the middle; on a console narrower still, the
// state too.
// Views of files have LISTED for REGISTERED, what the loader takes as the TYPE ("link", "file",
// "XR_RUNTIME_JSON" or "absent"), and FILE, the file it takes, before VALUE.
std::string StatusTable(const std::vector<RuntimeView>& views, size_t width = 0);

// {"schema": 1, "views": [{"arch", "keyFound", "activeRuntime", "registered", "usable",
// "runtime"}, ...]}; "activeRuntime" is the value as WriteRegistryValue gives it, or null;
// "runtime" the entry it names as list gives it, or null.
// A view of files has "activeFile" after "arch", "keyFound" says whether the loader takes a
// file, and "activeRuntime" is {"type", "value"} as the table's TYPE and VALUE.
std::string StatusJson(const std::vector<RuntimeView>& views);
