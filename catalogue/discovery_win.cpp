#include "catalogue/discovery.hpp"

#include <string>
#include <vector>

#include "catalogue/manifest_reader.hpp"
#include "catalogue/registry_keys.hpp"
#include "platform/registry_win.hpp"
#include "platform/text.hpp"

void DiscoverRuntimes() {
    // "none" survives only when the key cannot be opened; an entry registered as "none" (any
    // letter case) is then the one that comes out active.
    std::string activePathLower = "none";
    std::vector<std::string> names;
    TRegistry registry;  // releasing it closes a key that an error left open

    if (registry.OpenKeyReadOnly(ActiveRuntimeKey)) {
        activePathLower = Trim(LowerCase(registry.ReadString(ActiveRuntimeValue)));
        registry.CloseKey();
    }
    if (registry.OpenKeyReadOnly(AvailableRuntimesKey)) {
        // Only the names count: installers store a DWORD 0 as the data, but nothing requires it.
        registry.GetValueNames(names);
        registry.CloseKey();
    }
    // The registry's order is kept as it is; the list is never sorted.
    for (const std::string& name : names) AddRuntimeFromManifest(Trim(name), activePathLower);
}
