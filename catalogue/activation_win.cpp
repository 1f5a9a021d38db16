#include "catalogue/activation.hpp"

#include "catalogue/registry_keys.hpp"
#include "catalogue/runtime_list.hpp"
#include "platform/os/registry_win.hpp"

void WriteActiveRuntime(RegistryView view, const std::string& manifestPath) {
    TRegistry registry(KEY_ALL_ACCESS, view);
    // Without administrator rights, or on a machine without the loader's key, the open fails.
    // Returning quietly would leave the user believing the pick took effect. The key is not
    // created either: a machine without it has no loader to read it.
    registry.OpenKeyForWriting(ActiveRuntimeKey);
    registry.WriteExpandString(ActiveRuntimeValue, manifestPath);
    registry.CloseKey();
}

void SetActiveOpenXR(int32_t index) {
    if (!IsRuntimeIndex(index)) return;
    WriteActiveRuntime(RegistryView::Bits64, RuntimeList[static_cast<size_t>(index)].ManifestPath);
}
