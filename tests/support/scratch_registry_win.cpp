/*
 * Redirects a predefined registry key of this process to a fresh key under
 * HKEY_CURRENT_USER\Software\TolvaneTests for the fixture's life. The helpers open paths beneath
 * that scratch root directly, not through the override. The restricted list links Restrict to the
 * destructor: every key whose permissions were narrowed is widened again before the tree is
 * deleted. The free functions SetEveryoneAccess and Utf16Bytes are also used by the machine-key
 * fixture.
 */
#include "tests/support/scratch_registry_win.hpp"

#include <atomic>
#include <stdexcept>

#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

const wchar_t* const TestsParent = L"Software\\TolvaneTests";

// Every failure here becomes a runtime_error that names the step and gives the system's text for
// the code.
void Check(LONG result, const char* what) {
    if (result != ERROR_SUCCESS)
        throw std::runtime_error(std::string(what) + ": " + SystemErrorText(static_cast<DWORD>(result)));
}

// Everyone gets exactly `allowed`, and no inherited entry adds to it.
}  // namespace

LONG SetEveryoneAccess(HKEY key, DWORD allowed) {
    unsigned char sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    if (!CreateWellKnownSid(WinWorldSid, nullptr, sid, &sidSize)) return static_cast<LONG>(GetLastError());
    // Room for the ACL header, one allow entry and the SID, since the list holds exactly one
    // entry.
    std::vector<unsigned char> aclBuffer(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + sidSize);
    ACL* acl = reinterpret_cast<ACL*>(aclBuffer.data());
    SECURITY_DESCRIPTOR descriptor;
    if (!InitializeAcl(acl, static_cast<DWORD>(aclBuffer.size()), ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, allowed, sid) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE))
        return static_cast<LONG>(GetLastError());
    // On failure the code from the earlier calls is returned as a LONG, like the code
    // RegSetKeySecurity returns, so callers check one kind of result.
    return RegSetKeySecurity(key, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                             &descriptor);
}

std::vector<unsigned char> Utf16Bytes(const std::string& text, bool terminated) {
    // wchar_t is 16 bits on Windows, so each unit is split into two bytes, low byte first.
    std::wstring units = Widen(text);
    if (terminated) units.push_back(L'\0');
    std::vector<unsigned char> bytes;
    for (const wchar_t unit : units) {
        bytes.push_back(static_cast<unsigned char>(unit & 0xff));
        bytes.push_back(static_cast<unsigned char>((unit >> 8) & 0xff));
    }
    return bytes;
}

ScratchRegistry::ScratchRegistry(HKEY predefined) : predefined(predefined) {
    static std::atomic<unsigned> counter{0};
    // The process id and a per-process counter make names like 4120-0 and 4120-1, so fixtures in
    // one process or in parallel processes never share a key.
    name = std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++);
    const std::wstring path = std::wstring(TestsParent) + L"\\" + name;
    // A leftover from a crashed run with a recycled process id must not leak into this one.
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    // RegCreateKeyExW also creates TestsParent when it is missing.
    Check(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, root.put(), nullptr),
          "create scratch key");
    // From here on, this process's opens of the predefined key land on the scratch root.
    Check(RegOverridePredefKey(predefined, root.get()), "override the predefined key");
}

ScratchRegistry::~ScratchRegistry() {
    // First, so that HKEY_CURRENT_USER below is the real one again when it was the overridden key.
    RegOverridePredefKey(predefined, nullptr);
    // Restricted keys would refuse the tree deletion; give them back to everyone first.
    for (const std::string& path : restricted) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root.get(), Widen(path).c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
            SetEveryoneAccess(key, KEY_ALL_ACCESS);
            RegCloseKey(key);
        }
    }
    // The handle to the scratch root is closed before its tree is deleted.
    root.reset();
    HKEY parent = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TestsParent, 0, KEY_ALL_ACCESS, &parent) == ERROR_SUCCESS) {
        RegDeleteTreeW(parent, name.c_str());
        RegCloseKey(parent);
    }
    // Only succeeds once the last scratch key of all test processes is gone.
    RegDeleteKeyW(HKEY_CURRENT_USER, TestsParent);
}

void ScratchRegistry::CreateKey(const std::string& path) const {
    HKEY key = nullptr;
    Check(RegCreateKeyExW(root.get(), Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                          nullptr, &key, nullptr),
          "create key");
    RegCloseKey(key);
}

bool ScratchRegistry::KeyExists(const std::string& path) const {
    HKEY key = nullptr;
    // READ_CONTROL is asked for because access denied still proves the key exists, as happens
    // after DenyReading. So a denied open counts as existing below.
    const LONG result = RegOpenKeyExW(root.get(), Widen(path).c_str(), 0, READ_CONTROL, &key);
    if (result == ERROR_SUCCESS) RegCloseKey(key);
    return result == ERROR_SUCCESS || result == ERROR_ACCESS_DENIED;
}

void ScratchRegistry::SetRaw(const std::string& path, const std::string& valueName, DWORD type,
                             const std::vector<unsigned char>& bytes) const {
    // The key is created first, so a missing path is never an error when setting a value.
    CreateKey(path);
    UniqueHkey key;
    Check(RegOpenKeyExW(root.get(), Widen(path).c_str(), 0, KEY_SET_VALUE, key.put()), "open key to set");
    // Empty data is passed as nullptr with size 0, which stores a value with no bytes.
    Check(RegSetValueExW(key.get(), Widen(valueName).c_str(), 0, type, bytes.empty() ? nullptr : bytes.data(),
                         static_cast<DWORD>(bytes.size())),
          "set value");
}

void ScratchRegistry::SetString(const std::string& path, const std::string& valueName, const std::string& value,
                                DWORD type) const {
    SetRaw(path, valueName, type, Utf16Bytes(value));
}

void ScratchRegistry::SetDword(const std::string& path, const std::string& valueName, DWORD value) const {
    std::vector<unsigned char> bytes(sizeof value);
    // Bytes are written least significant first, the REG_DWORD layout.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
    SetRaw(path, valueName, REG_DWORD, bytes);
}

std::optional<RawValue> ScratchRegistry::Read(const std::string& path, const std::string& valueName) const {
    UniqueHkey key;
    if (RegOpenKeyExW(root.get(), Widen(path).c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring wideName = Widen(valueName);
    RawValue value;
    DWORD size = 0;
    // The first query asks only for the size. A missing value gives nullopt, but a failure on the
    // second read throws.
    if (RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    value.bytes.resize(size);
    Check(RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &value.type, value.bytes.data(), &size),
          "read value");
    value.bytes.resize(size);
    return value;
}

std::vector<std::string> ScratchRegistry::ValueNames(const std::string& path) const {
    UniqueHkey key;
    // Unlike Read, a missing key throws here rather than giving an empty list.
    Check(RegOpenKeyExW(root.get(), Widen(path).c_str(), 0, KEY_QUERY_VALUE, key.put()), "open key to list");
    std::vector<std::string> names;
    std::vector<wchar_t> buffer(32768);  // past the longest name the registry allows
    for (DWORD index = 0;; ++index) {
        // The length is reset on each pass because RegEnumValueW overwrites it with the name's
        // length.
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG result =
            RegEnumValueW(key.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
        // Only ERROR_NO_MORE_ITEMS ends the loop; any other failure throws.
        if (result == ERROR_NO_MORE_ITEMS) break;
        Check(result, "enumerate values");
        names.push_back(Narrow(std::wstring_view(buffer.data(), length)));
    }
    return names;
}

bool ScratchRegistry::Restrict(const std::string& path, DWORD allowed) const {
    const std::wstring widePath = Widen(path);
    {
        UniqueHkey key;
        Check(RegOpenKeyExW(root.get(), widePath.c_str(), 0, WRITE_DAC, key.put()), "open key to restrict");
        // The path is recorded before the permissions change. If that change throws, the
        // destructor still tries to widen the key again.
        restricted.push_back(path);
        Check(SetEveryoneAccess(key.get(), allowed | DELETE | WRITE_DAC), "restrict key");
    }
    // The process runs as an administrator; a registry that lets it through anyway is of no use.
    const REGSAM probe = (allowed & KEY_QUERY_VALUE) ? KEY_SET_VALUE : KEY_QUERY_VALUE;
    // The probe checks access the new permissions should deny. A key left readable is tested by
    // opening it for writing, and a key with no reading allowed is tested by opening it for
    // reading.
    HKEY key = nullptr;
    const LONG result = RegOpenKeyExW(root.get(), widePath.c_str(), 0, probe, &key);
    if (result == ERROR_SUCCESS) RegCloseKey(key);
    // True only when the registry refused the probe.
    return result == ERROR_ACCESS_DENIED;
}

bool ScratchRegistry::DenyWriting(const std::string& path) const {
    // Everyone keeps KEY_READ, and Restrict adds DELETE and WRITE_DAC, so clean-up can still undo
    // the change.
    return Restrict(path, KEY_READ);
}

bool ScratchRegistry::DenyReading(const std::string& path) const {
    // With 0, only the DELETE and WRITE_DAC that Restrict adds remain, so clean-up can still undo
    // the change.
    return Restrict(path, 0);
}
