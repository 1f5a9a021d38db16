/*
 * Keeps the panel's window size as two DWORD values under the current user's key, always in the
 * 64-bit registry view. Reading falls back to the given size on any missing, mistyped or
 * out-of-range value and on any exception. Writing gives up quietly.
 */
#include "panel/window_size_win.hpp"

#include <algorithm>

#include "platform/os/registry_win.hpp"

namespace {

constexpr char key[] = "Software\\Tolvane";

std::optional<uint32_t> StoredDword(TRegistry& registry, const char* name) {
    const std::optional<RegistryValue> value = registry.ReadValue(name);
    // Only a REG_DWORD of exactly four bytes counts. Its bytes are joined little-endian, so 0x20,
    // 0x03, 0, 0 give 800.
    if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
    return static_cast<uint32_t>(value->data[0]) | static_cast<uint32_t>(value->data[1]) << 8 |
           static_cast<uint32_t>(value->data[2]) << 16 | static_cast<uint32_t>(value->data[3]) << 24;
}

}  // namespace

SIZE RememberedWindowSize(SIZE fallback, SIZE minimum) {
    try {
        TRegistry registry(KEY_READ, RegistryView::Bits64, RegistryRoot::CurrentUser);
        if (!registry.OpenKeyReadOnly(key)) return fallback;
        const std::optional<uint32_t> width = StoredDword(registry, "PanelWidth");
        const std::optional<uint32_t> height = StoredDword(registry, "PanelHeight");
        // Both values must be present and at most 10000. A smaller value is raised to the minimum,
        // so 300 with a minimum of 640 gives 640.
        if (!width || !height || *width > 10000 || *height > 10000) return fallback;
        return {std::max<LONG>(static_cast<LONG>(*width), minimum.cx), std::max<LONG>(static_cast<LONG>(*height), minimum.cy)};
    } catch (...) {
        return fallback;
    }
}

void RememberWindowSize(SIZE size) {
    try {
        TRegistry registry(KEY_READ | KEY_WRITE, RegistryView::Bits64, RegistryRoot::CurrentUser);
        if (!registry.OpenKey(key, true)) return;
        registry.WriteDword("PanelWidth", static_cast<uint32_t>(size.cx));
        registry.WriteDword("PanelHeight", static_cast<uint32_t>(size.cy));
    } catch (...) {
        // Remembering the size is a nicety; the next start takes the default.
    }
}
