#pragma once
// The runtime families that have a picture in the selector, told apart by keywords in the
// runtime's display name.

#include <cstdint>
#include <string_view>

// The picture slot for a display name, 0 to 6, or -1 for none. The keyword rows are tried in
// a fixed order and the first that holds wins; letter case does not matter:
// RuntimeFamilyIconIndex("SteamVR") == 1, RuntimeFamilyIconIndex("Meta on Steam") == 6.
int32_t RuntimeFamilyIconIndex(std::string_view displayName);
