/*
 * Gives tests the machine-wide OpenXR keys in one registry view, with the view chosen once as a
 * flag that every open and create adds. The constructor copies any existing
 * Software\Khronos\OpenXR tree to a backup under HKEY_CURRENT_USER and then removes the tree, so
 * each test starts from nothing. The setters write ActiveRuntime and AvailableRuntimes entries,
 * and the readers return them as stored. The destructor removes whatever the test left, copies the
 * backup back and deletes it. Permissions that the Deny methods narrowed are widened again in
 * RemoveKeys, so that the deletion can succeed.
 */
#include "tests/support/machine_registry_win.hpp"

#include <stdexcept>

#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

constexpr wchar_t khronosKey[] = L"Software\\Khronos";
constexpr wchar_t openXrRoot[] = L"Software\\Khronos\\OpenXR";
constexpr wchar_t openXrKey[] = L"Software\\Khronos\\OpenXR\\1";
constexpr wchar_t availableKey[] = L"Software\\Khronos\\OpenXR\\1\\AvailableRuntimes";

UniqueHkey OpenMachineKey(const wchar_t* path, REGSAM access) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &key) != ERROR_SUCCESS) return UniqueHkey();
    return UniqueHkey(key);
}

}  // namespace

MachineOpenXrKeys::MachineOpenXrKeys(RegistryView view)
    : viewFlag(view == RegistryView::Bits32 ? KEY_WOW64_32KEY : 0) {
    // Only when the root already exists in this view is a backup made. Otherwise backup stays
    // empty and the destructor restores nothing.
    if (const UniqueHkey source = OpenMachineKey(openXrRoot, KEY_READ | viewFlag)) {
        // The process id and the view suffix keep the backups of the 32- and 64-bit fixtures, and
        // of concurrent processes, apart, e.g. ...machine-backup-4120-32.
        backup = L"Software\\TolvaneTests\\machine-backup-" + std::to_wstring(GetCurrentProcessId()) +
                 (view == RegistryView::Bits32 ? L"-32" : L"-64");
        UniqueHkey target;
        RegCreateKeyExW(HKEY_CURRENT_USER, backup.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, target.put(),
                        nullptr);
        RegCopyTreeW(source.get(), nullptr, target.get());
    }
    // Removal comes after the copy, so the saved tree is the one the test found.
    RemoveKeys();
}

MachineOpenXrKeys::~MachineOpenXrKeys() {
    RemoveKeys();
    // With no backup, the keys stay absent, as they were before the fixture.
    if (backup.empty()) return;
    UniqueHkey source, target;
    RegOpenKeyExW(HKEY_CURRENT_USER, backup.c_str(), 0, KEY_READ, source.put());
    // The root is recreated in the same view it was saved from, and the saved tree is copied into
    // it. Only then is the backup deleted.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, openXrRoot, 0, nullptr, 0, KEY_ALL_ACCESS | viewFlag, nullptr, target.put(),
                    nullptr);
    RegCopyTreeW(source.get(), nullptr, target.get());
    RegDeleteTreeW(HKEY_CURRENT_USER, backup.c_str());
}

void MachineOpenXrKeys::RemoveKeys() const {
    // A key left read-only would refuse the deletion; give it back to everyone first.
    if (const UniqueHkey key = OpenMachineKey(availableKey, WRITE_DAC | viewFlag)) SetEveryoneAccess(key.get(), KEY_ALL_ACCESS);
    if (const UniqueHkey key = OpenMachineKey(openXrKey, WRITE_DAC | viewFlag)) SetEveryoneAccess(key.get(), KEY_ALL_ACCESS);
    // RegDeleteTreeW takes no view, so the tree goes from its parent opened in the view.
    if (const UniqueHkey khronos = OpenMachineKey(khronosKey, KEY_ALL_ACCESS | viewFlag))
        RegDeleteTreeW(khronos.get(), L"OpenXR");
}

void MachineOpenXrKeys::DenyWriting() const {
    const UniqueHkey key = OpenMachineKey(openXrKey, WRITE_DAC | viewFlag);
    if (!key) throw std::runtime_error("cannot open the OpenXR key to restrict it");
    // DELETE and WRITE_DAC are kept beside KEY_READ so that RemoveKeys can still widen the
    // permissions and delete the key afterwards.
    if (SetEveryoneAccess(key.get(), KEY_READ | DELETE | WRITE_DAC) != ERROR_SUCCESS)
        throw std::runtime_error("cannot restrict the OpenXR key");
}

bool MachineOpenXrKeys::DenyReadingRegistered() const {
    const UniqueHkey key = OpenMachineKey(availableKey, WRITE_DAC | viewFlag);
    if (!key) throw std::runtime_error("cannot open AvailableRuntimes to restrict it");
    // Everyone keeps only the rights needed for clean-up; reading is left out.
    if (SetEveryoneAccess(key.get(), WRITE_DAC | DELETE) != ERROR_SUCCESS)
        throw std::runtime_error("cannot restrict AvailableRuntimes");
    // True only when reopening the key for reading now fails, i.e. the registry enforces the new
    // permissions.
    return !OpenMachineKey(availableKey, KEY_READ | viewFlag);
}

// This checks OpenXR\1, not the OpenXR root, so a root with no version key under it counts as
// absent.
bool MachineOpenXrKeys::KeyExists() const { return static_cast<bool>(OpenMachineKey(openXrKey, KEY_READ | viewFlag)); }

namespace {

void SetValue(const wchar_t* path, REGSAM viewFlag, const std::wstring& name, DWORD type, const void* data,
              DWORD size) {
    UniqueHkey key;
    // RegCreateKeyExW creates any missing parents as well, so a value can be set on an empty
    // registry.
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE | viewFlag, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create the OpenXR key");
    }
    if (RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
        throw std::runtime_error("cannot set a registry value");
}

}  // namespace

void MachineOpenXrKeys::Register(const std::string& manifestPath, DWORD data) const {
    // The manifest path is the value's name, and the DWORD is its data.
    SetValue(availableKey, viewFlag, Widen(manifestPath), REG_DWORD, &data, sizeof data);
}

void MachineOpenXrKeys::Unregister(const std::string& manifestPath) const {
    const UniqueHkey key = OpenMachineKey(availableKey, KEY_SET_VALUE | viewFlag);
    if (!key || RegDeleteValueW(key.get(), Widen(manifestPath).c_str()) != ERROR_SUCCESS)
        throw std::runtime_error("cannot remove a registered manifest");
}

void MachineOpenXrKeys::SetActive(const std::string& manifestPath, DWORD type) const {
    // Utf16Bytes adds one terminating null, so the bytes stored include it, as other string
    // writers store them.
    const std::vector<unsigned char> bytes = Utf16Bytes(manifestPath);
    SetValue(openXrKey, viewFlag, L"ActiveRuntime", type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void MachineOpenXrKeys::SetActiveDword(DWORD value) const {
    SetValue(openXrKey, viewFlag, L"ActiveRuntime", REG_DWORD, &value, sizeof value);
}

void MachineOpenXrKeys::SetActiveBytes(DWORD type, const std::vector<unsigned char>& bytes) const {
    SetValue(openXrKey, viewFlag, L"ActiveRuntime", type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::optional<RawValue> MachineOpenXrKeys::Active() const {
    const UniqueHkey key = OpenMachineKey(openXrKey, KEY_READ | viewFlag);
    if (!key) return std::nullopt;
    DWORD type = 0, size = 0;
    // This first query asks only for the type and the size, so the buffer can be sized before the
    // data is read.
    if (RegQueryValueExW(key.get(), L"ActiveRuntime", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    RawValue raw{type, std::vector<unsigned char>(size)};
    RegQueryValueExW(key.get(), L"ActiveRuntime", nullptr, &type, raw.bytes.data(), &size);
    // The second call may report a smaller size, so the vector is cut down to it.
    raw.bytes.resize(size);
    return raw;
}

std::string MachineOpenXrKeys::ActiveText() const {
    const std::optional<RawValue> value = Active();
    if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return "";
    // Two bytes make one UTF-16 unit. For "C:\a.json" stored with its null, 20 bytes give 10
    // units, and popping the null leaves 9. An odd trailing byte is dropped.
    std::wstring text(reinterpret_cast<const wchar_t*>(value->bytes.data()), value->bytes.size() / 2);
    if (!text.empty() && text.back() == L'\0') text.pop_back();
    return Narrow(text);
}

std::vector<std::string> MachineOpenXrKeys::RegisteredNames() const {
    std::vector<std::string> names;
    const UniqueHkey key = OpenMachineKey(availableKey, KEY_READ | viewFlag);
    if (!key) return names;
    // Room for 16383 characters plus a null, the longest value name the registry allows.
    wchar_t name[16384];
    for (DWORD index = 0;; ++index) {
        // RegEnumValueW overwrites length with the name's length, so it is reset to the buffer's
        // size on each pass.
        DWORD length = sizeof name / sizeof name[0];
        // The loop stops at the first index that does not succeed, which includes the end of the
        // list.
        if (RegEnumValueW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.push_back(Narrow(std::wstring_view(name, length)));
    }
    return names;
}
