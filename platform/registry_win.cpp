#include "platform/registry_win.hpp"

#include "platform/errors.hpp"
#include "platform/system_error_win.hpp"
#include "platform/wide_win.hpp"

namespace {

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

bool TRegistry::Open(const std::string& path, REGSAM desired, bool create) {
    const std::wstring widePath = Widen(path);
    // The held key goes first: after a failed open no key is open, so a later read cannot
    // silently come from the previous key.
    HKEY* slot = currentKey.put();
    if (create) {
        lastOpenError = RegCreateKeyExW(HKEY_LOCAL_MACHINE, widePath.c_str(), 0, nullptr,
                                        REG_OPTION_NON_VOLATILE, desired, nullptr, slot, nullptr);
    } else {
        lastOpenError = RegOpenKeyExW(HKEY_LOCAL_MACHINE, widePath.c_str(), 0, desired, slot);
    }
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
    return Open(path, KEY_READ, false);
}

void TRegistry::CloseKey() {
    currentKey.reset();
}

std::string TRegistry::ReadString(const std::string& name) {
    const std::wstring wideName = Widen(name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    if (RegQueryValueExW(currentKey.get(), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return "";
    if (size == 0) return "";
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        throw ERegistryException("Invalid registry data type: " + Quoted(name));

    // An odd byte count still gets a whole last unit; the zero fill makes its missing byte 0.
    std::wstring buffer((size + 1) / 2, L'\0');
    DWORD received = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (RegQueryValueExW(currentKey.get(), wideName.c_str(), nullptr, nullptr,
                         reinterpret_cast<BYTE*>(buffer.data()), &received) != ERROR_SUCCESS)
        throw ERegistryException("Failed to get data for value " + Quoted(name));
    if (received == 0) return "";

    buffer.resize((received + 1) / 2);
    // Strings are not required to be stored with their null, and one stored with several keeps
    // all but the last: only one is dropped.
    if (!buffer.empty() && buffer.back() == L'\0') buffer.pop_back();
    return Narrow(buffer);
}

void TRegistry::GetValueNames(std::vector<std::string>& names) {
    names.clear();
    DWORD valueCount = 0;
    DWORD longestName = 0;
    // The ANSI info call reports the longest name in characters all the same.
    if (RegQueryInfoKeyA(currentKey.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &valueCount,
                         &longestName, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    if (valueCount == 0) return;

    std::vector<wchar_t> buffer(longestName + 1);
    // Values deleted after the count was taken leave empty names in the slots the enumeration
    // no longer reaches; the manifest reader ignores those.
    names.resize(valueCount);
    for (DWORD index = 0; index < valueCount; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG result =
            RegEnumValueW(currentKey.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS) break;
        if (result != ERROR_SUCCESS) throw ERegistryException(SystemErrorText(static_cast<DWORD>(result)));
        names[index] = Narrow(std::wstring_view(buffer.data(), length));
    }
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
    const std::wstring wideName = Widen(name);
    const std::wstring data = Widen(value);
    // c_str() supplies the terminating null that the byte count includes.
    const DWORD bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    if (RegSetValueExW(currentKey.get(), wideName.c_str(), 0, REG_EXPAND_SZ,
                       reinterpret_cast<const BYTE*>(data.c_str()), bytes) != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for value " + Quoted(name));
}
