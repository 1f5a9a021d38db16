#include "catalogue/runtimes/registration.hpp"

#include "catalogue/loader/registry_keys.hpp"
#include "platform/base/text.hpp"

std::string ActivePathLower(const ActiveRuntimeSetting& setting) {
    // "none" survives only when the key cannot be opened; an entry registered as "none" (any
    // letter case) is then the one that comes out active.
    if (!setting.keyOpened) return "none";
    return Trim(LowerCase(RegistryStringText(ActiveRuntimeValue, setting.value)));
}
