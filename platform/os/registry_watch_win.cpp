/*
 * Opens a key under HKEY_LOCAL_MACHINE for change notification and pairs it with an auto-reset
 * event. Arm asks the system to signal that event at the next change, and it must be called again
 * after each signal.
 */
#include "platform/os/registry_watch_win.hpp"

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

RegistryWatch::RegistryWatch(const std::string& path, RegistryView view, REGSAM access) : path(path) {
    REGSAM desired = access | KEY_NOTIFY;
    // Only the 32-bit view needs a flag; Bits64 and Machine open the key the process sees by
    // default.
    if (view == RegistryView::Bits32) desired |= KEY_WOW64_32KEY;
    HKEY* slot = key.put();
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(path).c_str(), 0, desired, slot);
    if (opened != ERROR_SUCCESS) {
        *slot = nullptr;  // left undefined on failure
        throw ERegistryException("Failed to open key \"" + path + "\" for writing: " +
                                     SystemErrorText(static_cast<DWORD>(opened)),
                                 opened);
    }
    // Auto-reset and created unsignalled, so each signal wakes one wait and clears itself.
    changed.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!changed) {
        const DWORD error = GetLastError();
        throw ERegistryException("Cannot watch key \"" + path + "\": " + SystemErrorText(error),
                                 static_cast<long>(error));
    }
}

bool RegistryWatch::Arm() {
    // The whole tree: a change under a subkey counts as much as one of the key's own values.
    const LONG armed = RegNotifyChangeKeyValue(key.get(), TRUE, REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                               changed.get(), TRUE);
    // The key's deletion ends the watching without raising.
    if (armed == ERROR_KEY_DELETED) return false;
    if (armed != ERROR_SUCCESS)
        throw ERegistryException("Cannot watch key \"" + path + "\": " + SystemErrorText(static_cast<DWORD>(armed)),
                                 armed);
    return true;
}
