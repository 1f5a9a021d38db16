/*
 * Reads the loader's registry state for one registry view. ReadActiveRuntime takes the active
 * runtime value, ReadRegisteredManifests takes the values under the available-runtimes key (with
 * their data or names only), and ReadRegistration joins both with the view. Each reader records
 * whether its key opened and the open error, so a caller can tell a key that is absent from one
 * that holds nothing.
 */
#include "catalogue/runtimes/registration.hpp"

#include "catalogue/loader/registry_keys.hpp"
#include "platform/os/registry_win.hpp"

ActiveRuntimeSetting ReadActiveRuntime(RegistryView view) {
    TRegistry registry(KEY_ALL_ACCESS, view);  // releasing it closes a key that an error left open
    ActiveRuntimeSetting setting;
    setting.keyOpened = registry.OpenKeyReadOnly(ActiveRuntimeKey);
    setting.keyError = registry.LastOpenError();
    // The value is read only when the key opened; otherwise `value` keeps whatever
    // ActiveRuntimeSetting starts it with.
    if (setting.keyOpened) setting.value = registry.ReadValue(ActiveRuntimeValue);
    return setting;
}

RegisteredManifests ReadRegisteredManifests(RegistryView view, RegisteredData what) {
    TRegistry registry(KEY_ALL_ACCESS, view);
    RegisteredManifests manifests;
    manifests.keyOpened = registry.OpenKeyReadOnly(AvailableRuntimesKey);
    manifests.keyError = registry.LastOpenError();
    if (!manifests.keyOpened) return manifests;
    if (what == RegisteredData::WithData) {
        for (RegistryEntry& entry : registry.GetValues())
            manifests.entries.push_back({std::move(entry.name), std::move(entry.value)});
    } else {
        std::vector<std::string> names;
        registry.GetValueNames(names);
        for (std::string& name : names) manifests.entries.push_back({std::move(name), std::nullopt});
    }
    return manifests;
}

OpenXrRegistration ReadRegistration(RegistryView view) {
    OpenXrRegistration registration;
    registration.view = view;
    registration.active = ReadActiveRuntime(view);
    registration.available = ReadRegisteredManifests(view, RegisteredData::WithData);
    return registration;
}
