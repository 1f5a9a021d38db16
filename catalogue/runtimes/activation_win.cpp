#include "catalogue/runtimes/activation.hpp"

#include "catalogue/journal/journal_session.hpp"
#include "catalogue/loader/registry_keys.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/os/registry_value.hpp"

std::vector<PlaceWrite> ActiveRuntimePlaces(const std::vector<ActiveRuntimeWrite>& writes) {
    std::vector<PlaceWrite> places;
    for (const ActiveRuntimeWrite& write : writes)
        places.push_back({RegistryPlace("HKLM", write.view, ActiveRuntimeKey, ActiveRuntimeValue),
                          StringState(RegistryExpandStringType, write.manifestPath)});
    return places;
}

void WriteActiveRuntimes(const std::vector<ActiveRuntimeWrite>& writes) {
    // Without administrator rights, or on a machine without the loader's key, the open fails.
    // Returning quietly would leave the user believing the pick took effect. The key is not
    // created either: a machine without it has no loader to read it. Every key is opened
    // before the first write: what refuses is found before anything has changed.
    ApplyChange(ActiveRuntimePlaces(writes));
}

void WriteActiveRuntime(RegistryView view, const std::string& manifestPath) {
    WriteActiveRuntimes({{view, manifestPath}});
}

void SetActiveOpenXR(int32_t index) {
    if (!IsRuntimeIndex(index)) return;
    WriteActiveRuntime(RegistryView::Bits64, RuntimeList[static_cast<size_t>(index)].ManifestPath);
}
