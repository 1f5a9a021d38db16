/*
 * Implements the registry accessor over the wide Win32 calls, holding one open key in a UniqueHkey
 * that each open replaces. Reads query a value's size before its data. Enumerations size their
 * buffers from RegQueryInfoKey and walk the values by index. Writes and deletes act on the open
 * key and raise with the system's code.
 */
#include "platform/os/registry_win.hpp"

#include <algorithm>

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// GetValues grows its name buffer to this, plus the terminator, when a name no longer fits.
constexpr size_t maxValueNameLength = 16383;  // in UTF-16 units, without the terminator

// Nothing is escaped: a quote inside `text` appears as it is.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

bool TRegistry::Open(const std::string& path, REGSAM desired, bool create) {
    const std::wstring widePath = Widen(path);
    // `desired` is a copy, so the flag is added per call. Only the 32-bit view sets one, whatever
    // access was asked for.
    if (view == RegistryView::Bits32) desired |= KEY_WOW64_32KEY;
    // The held key goes first: after a failed open no key is open, so a later read cannot
    // silently come from the previous key.
    HKEY* slot = currentKey.put();
    // CurrentUser picks HKEY_CURRENT_USER; LocalMachine picks HKEY_LOCAL_MACHINE.
    const HKEY rootKey = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    if (create) {
        // Opens the key when it already exists and creates it otherwise; REG_OPTION_NON_VOLATILE
        // keeps a created key across restarts.
        lastOpenError = RegCreateKeyExW(rootKey, widePath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, desired,
                                        nullptr, slot, nullptr);
    } else {
        lastOpenError = RegOpenKeyExW(rootKey, widePath.c_str(), 0, desired, slot);
    }
    // The code stays in lastOpenError for LastOpenError and for the exception OpenKeyForWriting
    // raises.
    if (lastOpenError != ERROR_SUCCESS) {
        *slot = nullptr;  // the functions leave the out-parameter undefined on failure
        return false;
    }
    return true;
}

bool TRegistry::OpenKey(const std::string& path, bool create) {
    return Open(path, access, create);
}

bool TRegistry::OpenKeyReadOnly(const std::string& path) {
    // KEY_READ in place of the accessor's access, but still in the accessor's view and root.
    return Open(path, KEY_READ, false);
}

void TRegistry::OpenKeyForWriting(const std::string& path) {
    // Open has recorded the failure code in lastOpenError, which both the message and the
    // exception carry.
    if (Open(path, access, false)) return;
    throw ERegistryException("Failed to open key " + Quoted(path) + " for writing: " +
                                 SystemErrorText(static_cast<DWORD>(lastOpenError)),
                             lastOpenError);
}

void TRegistry::CloseKey() {
    // Closes the held key, if any, and leaves the slot empty.
    currentKey.reset();
}

std::optional<RegistryValue> TRegistry::ReadValue(const std::string& name) {
    const std::wstring wideName = Widen(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The first call passes no buffer, so only the type and the size in bytes come back; a missing
    // value fails here and gives nullopt.
    if (RegQueryValueExW(currentKey.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    RegistryValue value{type, std::vector<uint8_t>(size)};
    // A value with no data needs no second call, and its type is still returned.
    if (size == 0) return value;
    DWORD received = size;
    const LONG result =
        RegQueryValueExW(currentKey.get(), wideName.c_str(), nullptr, nullptr, value.data.data(), &received);
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to get data for value " + Quoted(name), result);
    // The size may have shrunk between the two calls, so the data is cut to what the second call
    // reports.
    value.data.resize(received);
    return value;
}

std::string TRegistry::ReadString(const std::string& name) {
    return RegistryStringText(name, ReadValue(name));
}

void TRegistry::GetValueNames(std::vector<std::string>& names) {
    // Cleared first, so a key that cannot be queried or that has no values leaves `names` empty.
    names.clear();
    DWORD valueCount = 0;
    DWORD longestName = 0;
    // The ANSI info call reports the longest name in characters all the same.
    if (RegQueryInfoKeyA(currentKey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount,
                         &longestName, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    if (valueCount == 0) return;

    // The longest name plus its terminator, which is the room RegEnumValueW needs.
    std::vector<wchar_t> buffer(longestName + 1);
    // Values deleted after the count was taken leave empty names in the slots the enumeration
    // no longer reaches; the manifest reader ignores those.
    names.resize(valueCount);
    for (DWORD index = 0; index < valueCount; ++index) {
        // Going in, the buffer's room in units, terminator included; coming back, the name's
        // length without it.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG result =
            RegEnumValueW(currentKey.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) throw ERegistryException(SystemErrorText(static_cast<DWORD>(result)), result);
        names[index] = Narrow(std::wstring_view(buffer.data(), length));
    }
}

std::vector<RegistryEntry> TRegistry::GetValues() {
    std::vector<RegistryEntry> entries;
    DWORD valueCount = 0, longestName = 0, largestData = 0;
    if (RegQueryInfoKeyW(currentKey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount,
                         &longestName, &largestData, nullptr, nullptr) != ERROR_SUCCESS)
        return entries;
    // Only a reservation: entries are appended, so values added after the count are still taken.
    entries.reserve(valueCount);
    std::vector<wchar_t> name(longestName + 1);
    // Room for the largest data as counted at the start.
    std::vector<uint8_t> data(largestData);
    // The index advances only on success, so a retry after ERROR_MORE_DATA reads the same value
    // again.
    for (DWORD index = 0;;) {
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = REG_NONE;
        DWORD dataSize = static_cast<DWORD>(data.size());
        const LONG result = RegEnumValueW(currentKey.get(), index, name.data(), &nameLength, nullptr, &type,
                                          data.data(), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result == ERROR_MORE_DATA) {
            // Another program made a value larger since the sizes were taken; the same index
            // again, with room for the longest name a key can hold.
            name.resize(maxValueNameLength + 1);
            // Doubles the data buffer, or grows it to the size the call reported if that is
            // larger: a 16-byte buffer and a 40-byte value give 40.
            data.resize(std::max<size_t>(data.size() * 2, dataSize));
            continue;
        }
        if (result != ERROR_SUCCESS) throw ERegistryException(SystemErrorText(static_cast<DWORD>(result)), result);
        entries.push_back({Narrow(std::wstring_view(name.data(), nameLength)),
                           RegistryValue{type, std::vector<uint8_t>(data.begin(), data.begin() + dataSize)}});
        ++index;
    }
    return entries;
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
    const std::wstring wideName = Widen(name);
    const std::wstring data = Widen(value);
    // c_str() supplies the terminating null that the byte count includes.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    const LONG result = RegSetValueExW(currentKey.get(), wideName.c_str(), 0, REG_EXPAND_SZ,
                                       reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to set data for value " + Quoted(name), result);
}

void TRegistry::WriteDword(const std::string& name, uint32_t value) {
    // A DWORD in memory order, which on Windows is little-endian, as REG_DWORD expects.
    const DWORD data = value;
    const LONG result = RegSetValueExW(currentKey.get(), Widen(name).c_str(), 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&data), sizeof data);
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to set data for value " + Quoted(name), result);
}

void TRegistry::WriteValue(const std::string& name, const RegistryValue& value) {
    // Type and bytes go through untouched, so a RegistryValue from ReadValue or GetValues writes
    // back as it was read.
    const LONG result = RegSetValueExW(currentKey.get(), Widen(name).c_str(), 0, value.type, value.data.data(),
                                       static_cast<DWORD>(value.data.size()));
    if (result != ERROR_SUCCESS) throw ERegistryException("Failed to set data for value " + Quoted(name), result);
}

void TRegistry::DeleteValue(const std::string& name) {
    const LONG result = RegDeleteValueW(currentKey.get(), Widen(name).c_str());
    // ERROR_FILE_NOT_FOUND is what the system returns for a missing value, so deleting the same
    // value twice does not raise.
    if (result != ERROR_SUCCESS && result != ERROR_FILE_NOT_FOUND)
        throw ERegistryException("Failed to delete value " + Quoted(name), result);
}
