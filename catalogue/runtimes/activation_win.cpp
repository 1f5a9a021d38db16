#include "catalogue/runtimes/activation.hpp"

#include "catalogue/loader/registry_keys.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/os/registry_win.hpp"

void WriteActiveRuntimes(const std::vector<ActiveRuntimeWrite>& writes) {
    std::vector<TRegistry> registries;
    registries.reserve(writes.size());
    // Without administrator rights, or on a machine without the loader's key, the open fails.
    // Returning quietly would leave the user believing the pick took effect. The key is not
    // created either: a machine without it has no loader to read it. Every open comes before
    // the first write: what refuses is found before anything has changed.
    for (const ActiveRuntimeWrite& write : writes) {
        registries.emplace_back(KEY_ALL_ACCESS, write.view);
        registries.back().OpenKeyForWriting(ActiveRuntimeKey);
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        registries[i].WriteExpandString(ActiveRuntimeValue, writes[i].manifestPath);
        registries[i].CloseKey();
    }
}

void WriteActiveRuntime(RegistryView view, const std::string& manifestPath) {
    WriteActiveRuntimes({{view, manifestPath}});
}

void SetActiveOpenXR(int32_t index) {
    if (!IsRuntimeIndex(index)) return;
    WriteActiveRuntime(RegistryView::Bits64, RuntimeList[static_cast<size_t>(index)].ManifestPath);
}
