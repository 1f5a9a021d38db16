#pragma once
// The runtimes that discovery kept, in the order the registry listed them. An index into
// RuntimeList is the one identifier the window and the command line share.

#include <cstdint>
#include <string>
#include <vector>

struct TOXR_Item {
    bool Active = false;       // its manifest path, lower-cased, equals the active one's
    std::string ManifestPath;  // as registered, trimmed; never empty
    std::string Name;          // display name, or the manifest path when the manifest has none
    int32_t IconIndex = -1;    // family picture 0 to 6, or -1 for none
};

using TAvailableRuntimes = std::vector<TOXR_Item>;

// Filled once per process by discovery; nothing removes, reorders or changes an entry after.
extern TAvailableRuntimes RuntimeList;

// Frees the list and its texts; the end of the process.
void ReleaseRuntimeList();

inline bool IsRuntimeIndex(int64_t index) {
    return index >= 0 && index < static_cast<int64_t>(RuntimeList.size());
}
