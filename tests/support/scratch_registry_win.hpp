#pragma once
// A fresh registry key that stands in for HKEY_LOCAL_MACHINE (or HKEY_CURRENT_USER) in this
// process while the fixture lives: code that opens HKEY_LOCAL_MACHINE\X really opens
// <scratch>\X, so tests run against the real registry without touching the machine's keys. The helpers work on the scratch key
// directly (not through the override), so they see what the code under test really did.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os/unique_handle_win.hpp"

struct RawValue {
    DWORD type = REG_NONE;
    std::vector<unsigned char> bytes;
};

class ScratchRegistry {
public:
    // Creates HKEY_CURRENT_USER\Software\TolvaneTests\<pid>-<n> and overrides `predefined`
    // (HKEY_LOCAL_MACHINE, or HKEY_CURRENT_USER for the per-user values) with it. One may live at
    // a time per predefined key; one for both is made for HKEY_LOCAL_MACHINE first.
    explicit ScratchRegistry(HKEY predefined = HKEY_LOCAL_MACHINE);
    // Restores the predefined key and deletes the scratch tree.
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    // Paths are relative to the scratch key, i.e. to the process's HKEY_LOCAL_MACHINE.
    void CreateKey(const std::string& path) const;
    bool KeyExists(const std::string& path) const;

    // Each creates the key when needed; the name "" is the key's unnamed default value.
    void SetRaw(const std::string& path, const std::string& name, DWORD type,
                const std::vector<unsigned char>& bytes) const;
    // UTF-16 data with one terminating null, as the system's own string writers store it.
    void SetString(const std::string& path, const std::string& name, const std::string& value,
                   DWORD type = REG_SZ) const;
    void SetDword(const std::string& path, const std::string& name, DWORD value) const;

    // The value's type and data as stored; nullopt when the key or value is missing.
    std::optional<RawValue> Read(const std::string& path, const std::string& name) const;

    // The key's value names in the order RegEnumValueW gives them. That order is the
    // registry's own: Wine sorts case-insensitively, Windows does not; never insertion order.
    std::vector<std::string> ValueNames(const std::string& path) const;

    // Leaves everyone only reading (plus deleting and changing the permissions, for clean-up)
    // of an existing key, so that opening it for writing is denied. False when the registry
    // does not enforce it (a test then skips).
    bool DenyWriting(const std::string& path) const;
    // Leaves everyone no access at all to an existing key; false when not enforced.
    bool DenyReading(const std::string& path) const;

private:
    bool Restrict(const std::string& path, DWORD allowed) const;

    HKEY predefined;
    std::wstring name;  // below HKEY_CURRENT_USER\Software\TolvaneTests
    UniqueHkey root;
    mutable std::vector<std::string> restricted;  // paths whose permissions clean-up restores
};

// Replaces the key's permissions with one entry: everyone may do `allowed`. A Win32 error code.
LONG SetEveryoneAccess(HKEY key, DWORD allowed);

// UTF-16LE bytes of `text` followed by one null unit: what a string value holds on disk.
std::vector<unsigned char> Utf16Bytes(const std::string& text, bool terminated = true);
