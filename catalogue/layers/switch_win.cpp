#include "catalogue/layers/switch.hpp"

#include "platform/os/registry_win.hpp"

void WriteLayerValues(const std::vector<LayerWrite>& writes) {
    std::vector<TRegistry> registries;
    registries.reserve(writes.size());
    for (const LayerWrite& write : writes) {
        registries.emplace_back(KEY_QUERY_VALUE | KEY_SET_VALUE, write.view,
                                write.hive == LayerHive::CurrentUser ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine);
        registries.back().OpenKeyForWriting(LayersKey(write.kind));
    }
    for (size_t i = 0; i < writes.size(); ++i) {
        registries[i].WriteDword(writes[i].valueName, writes[i].data);
        registries[i].CloseKey();
    }
}
