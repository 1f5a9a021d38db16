#pragma once
// The real HKEY_LOCAL_MACHINE OpenXR keys of the test prefix in one registry view, for tests
// that start the real executables as processes, or that need the registry's 32-bit view (which
// no scratch key can stand in for: under RegOverridePredefKey both views are one key). The
// fixture saves what was there, starts from no keys at all, and puts the saved keys back when
// it ends. Such tests hold a CTest resource lock, so one runs at a time.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os/registry_view.hpp"
#include "tests/support/scratch_registry_win.hpp"

class MachineOpenXrKeys {
public:
    explicit MachineOpenXrKeys(RegistryView view = RegistryView::Bits64);
    ~MachineOpenXrKeys();
    MachineOpenXrKeys(const MachineOpenXrKeys&) = delete;
    MachineOpenXrKeys& operator=(const MachineOpenXrKeys&) = delete;

    // Registers a manifest path under AvailableRuntimes (a REG_DWORD 0, as installers do).
    void Register(const std::string& manifestPath, DWORD data = 0) const;
    // Removes it again, as an uninstaller does.
    void Unregister(const std::string& manifestPath) const;
    void SetActive(const std::string& manifestPath, DWORD type = REG_SZ) const;
    void SetActiveDword(DWORD value) const;
    // "ActiveRuntime" with exactly these bytes, a terminating null only if they hold one.
    void SetActiveBytes(DWORD type, const std::vector<unsigned char>& bytes) const;
    // "ActiveRuntime" as stored; nullopt when it or its key is missing.
    std::optional<RawValue> Active() const;
    // Its text when it holds a REG_SZ or REG_EXPAND_SZ, one terminating null dropped; "" otherwise.
    std::string ActiveText() const;
    // The names under AvailableRuntimes in the order RegEnumValueW gives them.
    std::vector<std::string> RegisteredNames() const;
    bool KeyExists() const;
    // Leaves everyone only reading the OpenXR key, so opening it for writing is denied.
    void DenyWriting() const;
    // Leaves everyone no access to AvailableRuntimes but changing its permissions, so opening
    // it for reading is denied. False when the registry does not enforce it.
    bool DenyReadingRegistered() const;
    void RemoveKeys() const;

private:
    REGSAM viewFlag;
    std::wstring backup;  // below HKEY_CURRENT_USER; empty when there was nothing to save
};
