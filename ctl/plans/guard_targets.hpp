#pragma once
// Which runtime `tolvanectl guard` keeps active in each view it was asked for.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/runtimes/listing.hpp"

struct GuardTarget {
    RegistryView view = RegistryView::Bits64;
    std::string manifestPath;  // as registered, trimmed: what is written, as set writes it
    std::string label;         // the display name (the path when the manifest gave none), for people
    bool force = false;        // --force: kept even when the loader would not load it
};

// One target per listing. With `runtime`, the entries that `set <runtime>` would write:
// ChooseRuntime in the first listing, CounterpartIn in each later one. Without it, the entry
// that "ActiveRuntime" names in each listing, each view on its own. Raises ECommandFailure
// NoSuchRuntime as those two do, and when a view's "ActiveRuntime" names no registered entry
// (no key, no value, or a path that nobody registered), so there is nothing to keep. Whether an
// entry is usable is not asked here: CheckView says it.
std::vector<GuardTarget> ChooseGuardTargets(const std::vector<RuntimeListing>& listings,
                                            const std::optional<std::string>& runtime, bool force = false);
