#pragma once
// Which registered entries a runtime named on a command line stands for, by the rules every
// command that takes a <runtime> follows (`set`, `run`, and `run` written into a Steam game's
// launch options): the first rule that finds any entry decides.
//   1. only decimal digits: the entry with that index, as list shows it;
//   2. a manifest path: the entries whose manifest path equals the text, both trimmed and
//      lower-cased (byte equality, as Tolvane.exe compares the active path), "/" read as "\\";
//   3. a display name equal to the text, letter case ignored;
//   4. the display names that contain the text, letter case ignored.
//
//     MatchRuntime(x64, "steam").found == {&the SteamVR entry} when no other name holds "steam"

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/runtimes/listing.hpp"

enum class MatchRule { Index, Path, Name, PartOfName };

struct RuntimeMatch {
    std::string text;                         // the text trimmed; empty names nothing
    MatchRule rule = MatchRule::PartOfName;   // the rule that found `found`, or the last one tried
    std::vector<const ListedRuntime*> found;  // in the listing's order; one entry is a clear choice
};

RuntimeMatch MatchRuntime(const RuntimeListing& listing, std::string_view text);

// A path as rule 2 compares it: lower-cased, and "/" as "\\", which Windows reads alike.
std::string ComparedPath(std::string_view path);
// The entry's manifest path compares equal to `comparedPath` (made by ComparedPath).
bool HasComparedPath(const ListedRuntime& entry, const std::string& comparedPath);
// The entry's display name, lower-cased, is `lowerName`.
bool HasLowerName(const ListedRuntime& entry, const std::string& lowerName);
