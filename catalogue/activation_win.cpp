#include "catalogue/activation.hpp"

#include "catalogue/registry_keys.hpp"
#include "catalogue/runtime_list.hpp"
#include "platform/errors.hpp"
#include "platform/registry_win.hpp"
#include "platform/system_error_win.hpp"

void SetActiveOpenXR(int32_t index) {
    if (!IsRuntimeIndex(index)) return;

    TRegistry registry;  // KEY_ALL_ACCESS: the value is rewritten in place
    // Without administrator rights, or on a machine without the loader's key, the open fails.
    // Saying nothing would tell the user the pick took effect when nothing changed.
    if (!registry.OpenKey(ActiveRuntimeKey, false)) {
        throw ERegistryException(std::string("Failed to open key \"") + ActiveRuntimeKey +
                                 "\" for writing: " +
                                 SystemErrorText(static_cast<DWORD>(registry.LastOpenError())));
    }
    registry.WriteExpandString(ActiveRuntimeValue, RuntimeList[static_cast<size_t>(index)].ManifestPath);
    registry.CloseKey();
}
