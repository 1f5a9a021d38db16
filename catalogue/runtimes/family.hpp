#pragma once
// The runtime families that have a picture in the selector, told apart by keywords in the
// runtime's display name.

#include <cstdint>
#include <optional>
#include <string_view>

// The picture slot for a display name, 0 to 6, or -1 for none. The keyword rows are tried in
// a fixed order and the first that holds wins; letter case does not matter:
// RuntimeFamilyIconIndex("SteamVR") == 1, RuntimeFamilyIconIndex("Meta on Steam") == 6.
int32_t RuntimeFamilyIconIndex(std::string_view displayName);

// The family's name for a picture slot, as the console tools show it: "oculus", "meta",
// "steam", "virtual-desktop", "mixed-reality", "vive" or "varjo"; nullopt for -1 (or any slot
// without a family). RuntimeFamilyName(RuntimeFamilyIconIndex("SteamVR")) == "steam".
std::optional<std::string_view> RuntimeFamilyName(int32_t iconIndex);
