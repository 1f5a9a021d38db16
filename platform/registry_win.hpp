#pragma once
// A thin accessor over the wide registry functions, always rooted at HKEY_LOCAL_MACHINE and
// without a view flag, so a 64-bit process sees the 64-bit view. It holds at most one open key;
// destroying the accessor closes a key that an error left open.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/unique_handle_win.hpp"

class TRegistry {
public:
    explicit TRegistry(REGSAM access = KEY_ALL_ACCESS) : access(access) {}

    // Opens `path` (relative to HKEY_LOCAL_MACHINE, e.g. "Software\\Khronos\\OpenXR\\1") with the
    // accessor's access, closing the key held before. False when it fails; with `create` a
    // missing key is made, otherwise it never is.
    bool OpenKey(const std::string& path, bool create = false);
    // The same with KEY_READ, whatever the accessor's access.
    bool OpenKeyReadOnly(const std::string& path);
    void CloseKey();

    // The system's result code of the last OpenKey / OpenKeyReadOnly (ERROR_SUCCESS after one
    // that worked), for callers that must tell the user why a key did not open.
    LONG LastOpenError() const { return lastOpenError; }

    // The string value `name` of the open key: "" when it is missing or holds 0 bytes (of any
    // type); REG_SZ and REG_EXPAND_SZ as stored, unexpanded, one terminating null dropped.
    // Raises ERegistryException "Invalid registry data type: \"<name>\"" for another type with
    // data, "Failed to get data for value \"<name>\"" when the data read fails.
    std::string ReadString(const std::string& name);

    // Replaces `names` with the open key's value names in the registry's enumeration order;
    // the unnamed default value gives "". Raises ERegistryException with the system's text for
    // the error when enumerating fails.
    void GetValueNames(std::vector<std::string>& names);

    // Stores `value` as REG_EXPAND_SZ with one terminating null, replacing a value of any type.
    // Raises ERegistryException "Failed to set data for value \"<name>\"" when the write fails.
    void WriteExpandString(const std::string& name, const std::string& value);

private:
    bool Open(const std::string& path, REGSAM desired, bool create);

    REGSAM access;
    UniqueHkey currentKey;
    LONG lastOpenError = ERROR_SUCCESS;
};
