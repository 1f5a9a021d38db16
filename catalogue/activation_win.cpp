#include "catalogue/activation.hpp"

#include <string>

#include "catalogue/registry_keys.hpp"
#include "catalogue/runtime_list.hpp"
#include "platform/errors.hpp"
#include "platform/registry_win.hpp"
#include "platform/system_error_win.hpp"

void SetActiveOpenXR(int32_t index) {
    if (!IsRuntimeIndex(index)) return;

    TRegistry registry;
    // Without administrator rights, or on a machine without the loader's key, the open fails.
    // Returning quietly would leave the user believing the pick took effect. The key is not
    // created either: a machine without it has no loader to read it.
    if (!registry.OpenKey(ActiveRuntimeKey, false)) {
        throw ERegistryException(std::string("Failed to open key \"") + ActiveRuntimeKey +
                                 "\" for writing: " +
                                 SystemErrorText(static_cast<DWORD>(registry.LastOpenError())));
    }
    registry.WriteExpandString(ActiveRuntimeValue, RuntimeList[static_cast<size_t>(index)].ManifestPath);
    registry.CloseKey();
}
