/*
 * Reads the four layer keys of one registry view into a LayerRegistration and interprets none of
 * it. ReadKey opens one key read-only and copies its values in enumeration order. A key that fails
 * to open comes back with keyOpened false and no values, and is never raised.
 */
#include "catalogue/layers/registration.hpp"

#include "platform/os/registry_win.hpp"

namespace {

LayerKeyValues ReadKey(RegistryView view, LayerKind kind, LayerHive hive) {
    TRegistry registry(KEY_READ, view, hive == LayerHive::CurrentUser ? RegistryRoot::CurrentUser : RegistryRoot::LocalMachine);
    LayerKeyValues key;
    key.kind = kind;
    key.hive = hive;
    key.keyOpened = registry.OpenKeyReadOnly(LayersKey(kind));
    if (!key.keyOpened) return key;
    for (RegistryEntry& entry : registry.GetValues()) key.values.push_back({std::move(entry.name), std::move(entry.value)});
    return key;
}

}  // namespace

LayerRegistration ReadLayerRegistration(RegistryView view) {
    LayerRegistration registration;
    registration.view = view;
    // This loop nesting gives the order HKLM Implicit, HKCU Implicit, HKLM Explicit, HKCU
    // Explicit, which the keys field promises.
    for (const LayerKind kind : {LayerKind::Implicit, LayerKind::Explicit})
        for (const LayerHive hive : {LayerHive::LocalMachine, LayerHive::CurrentUser})
            registration.keys.push_back(ReadKey(view, kind, hive));
    return registration;
}
