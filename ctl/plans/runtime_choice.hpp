#pragma once
// Which registered entry a <runtime> on the command line names, and whether it may be made
// active: the rules of `set`, for every command that takes a runtime.

#include <string_view>

#include "catalogue/runtimes/listing.hpp"

// The entry of `listing` that `text` names, by the first rule that finds any entry:
//   1. only decimal digits: the entry with that index, as list shows it;
//   2. a manifest path: the entries whose manifest path equals the text, both trimmed and
//      lower-cased (byte equality, as Tolvane.exe compares the active path), "/" read as "\\";
//   3. a display name equal to the text, letter case ignored;
//   4. the display names that contain the text, letter case ignored.
// A rule that finds several entries is not passed over: the text is ambiguous. Raises
// ECommandFailure NoSuchRuntime, naming the candidates (the ones found, or else every entry of
// the view) in its details, when no rule finds exactly one; EUsageError for an empty text.
// ChooseRuntime(x64, "steam") is the SteamVR entry when no other display name holds "steam".
const ListedRuntime& ChooseRuntime(const RuntimeListing& listing, std::string_view text);

// The entry of another view's `listing` that stands for the same runtime as `chosen`: the one
// whose display name equals chosen's, letter case ignored, or, when chosen's manifest cannot
// be read, whose manifest path equals chosen's as in rule 2. Raises ECommandFailure
// NoSuchRuntime when there is none or more than one.
const ListedRuntime& CounterpartIn(const RuntimeListing& listing, const ListedRuntime& chosen);

// Raises ECommandFailure NotUsable, saying what is wrong and that --force overrides it, unless
// the entry is usable and the loader would load it (when it was judged), or `force` is set.
void RequireUsable(const ListedRuntime& entry, RegistryView view, bool force);
