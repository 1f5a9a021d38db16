#pragma once
// A thin accessor over the wide registry functions, rooted at HKEY_LOCAL_MACHINE (or, for the
// few per-user values, HKEY_CURRENT_USER), in one of the registry's views. In the 64-bit view it passes no view flag, so a 64-bit process sees
// what it sees by default. It holds at most one open key; destroying the accessor closes a key
// that an error left open. Every registry message of the program is worded here.

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/os/registry_value.hpp"
#include "platform/os/registry_view.hpp"
#include "platform/os/unique_handle_win.hpp"

// A value of the open key with its name, as RegEnumValueW gives it.
struct RegistryEntry {
    std::string name;
    RegistryValue value;
};

enum class RegistryRoot { LocalMachine, CurrentUser };

class TRegistry {
public:
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS, RegistryView view = RegistryView::Bits64,
                       RegistryRoot root = RegistryRoot::LocalMachine)
        : access(access), view(view), root(root) {}

    // Opens `path` (relative to the root, e.g. "Software\\Khronos\\OpenXR\\1") with the
    // accessor's access, closing the key held before. False when it fails; with `create` a
    // missing key is made, otherwise it never is.
    bool OpenKey(const std::string& path, bool create = false);
    // The same with KEY_READ, whatever the accessor's access.
    bool OpenKeyReadOnly(const std::string& path);
    // Opens an existing `path` with the accessor's access, never creating it. Raises
    // ERegistryException "Failed to open key \"<path>\" for writing: <the system's text>",
    // carrying the system's code, when it does not open.
    void OpenKeyForWriting(const std::string& path);
    void CloseKey();

    // The system's result code of the last OpenKey / OpenKeyReadOnly (ERROR_SUCCESS after one
    // that worked), for callers that must tell the user why a key did not open.
    LONG LastOpenError() const { return lastOpenError; }

    // The value `name` of the open key as stored; nullopt when it does not exist. Raises
    // ERegistryException "Failed to get data for value \"<name>\"" when its data cannot be read.
    std::optional<RegistryValue> ReadValue(const std::string& name);

    // The string value `name` of the open key by RegistryStringText's rules: "" when it is
    // missing or holds 0 bytes (of any type); REG_SZ and REG_EXPAND_SZ as stored, unexpanded.
    // Raises what ReadValue and RegistryStringText raise.
    std::string ReadString(const std::string& name);

    // Replaces `names` with the open key's value names in the registry's enumeration order;
    // the unnamed default value gives "". Raises ERegistryException with the system's text for
    // the error when enumerating fails.
    void GetValueNames(std::vector<std::string>& names);

    // The open key's values with their data, in the registry's enumeration order. Raises as
    // GetValueNames does.
    std::vector<RegistryEntry> GetValues();

    // Stores `value` as REG_EXPAND_SZ with one terminating null, replacing a value of any type.
    // Raises ERegistryException "Failed to set data for value \"<name>\"", carrying the system's
    // code, when the write fails.
    void WriteExpandString(const std::string& name, const std::string& value);
    // Stores `value` as a REG_DWORD (4 bytes, little-endian), replacing a value of any type.
    // Raises as WriteExpandString does.
    void WriteDword(const std::string& name, uint32_t value);
    // Stores `value`'s type and bytes exactly as given. Raises as WriteExpandString does.
    void WriteValue(const std::string& name, const RegistryValue& value);
    // Removes the value `name`; a value that is not there is no error. Raises
    // ERegistryException "Failed to delete value \"<name>\"", carrying the system's code.
    void DeleteValue(const std::string& name);

private:
    bool Open(const std::string& path, REGSAM desired, bool create);

    REGSAM access;
    RegistryView view;
    RegistryRoot root;
    UniqueHkey currentKey;
    LONG lastOpenError = ERROR_SUCCESS;
};
