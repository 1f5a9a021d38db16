#pragma once
// The runtimes registered under AvailableRuntimes in one view, held against both readers: what
// Tolvane lists (catalogue/runtimes/manifest_reader.hpp) and what the OpenXR loader would load if the
// entry were made active (catalogue/runtimes/check.hpp). The loader itself never reads this list.

#include <vector>

#include "catalogue/loader/finding.hpp"
#include "catalogue/loader/context.hpp"
#include "catalogue/runtimes/registration.hpp"

// entries-key-unreadable (a warning) when AvailableRuntimes exists but does not open; then per
// entry, in registry order: entry-hidden (info: non-zero DWORD data), entry-stale (the
// manifest is missing), entry-ends-discovery (Tolvane.exe cannot read the manifest and shows
// nothing after it), entry-library-missing (Tolvane finds no library), entry-loader-rejects
// (Tolvane lists it, the loader would not load it), entry-tolvane-omits (the reverse); then
// active-not-registered (info) when "ActiveRuntime" names none of them. Of the active entry only
// entry-hidden is told: the active runtime's own findings cover the rest.
std::vector<Finding> CheckRegisteredEntries(const OpenXrRegistration& registration, const LoaderContext& context);
