#include "tests/support/machine_registry_win.hpp"

#include <stdexcept>

#include "platform/os/wide_win.hpp"

namespace {

constexpr wchar_t openXrRoot[] = L"Software\\Khronos\\OpenXR";
constexpr wchar_t openXrKey[] = L"Software\\Khronos\\OpenXR\\1";
constexpr wchar_t availableKey[] = L"Software\\Khronos\\OpenXR\\1\\AvailableRuntimes";

void SetValue(const wchar_t* path, const std::wstring& name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        throw std::runtime_error("cannot create the OpenXR key");
    }
    const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set a registry value");
}

bool Exists(HKEY root, const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

}  // namespace

MachineOpenXrKeys::MachineOpenXrKeys() {
    if (Exists(HKEY_LOCAL_MACHINE, openXrRoot)) {
        backup = L"Software\\TolvaneTests\\machine-backup-" + std::to_wstring(GetCurrentProcessId());
        HKEY target = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, backup.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr);
        HKEY source = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, openXrRoot, 0, KEY_READ, &source);
        RegCopyTreeW(source, nullptr, target);
        RegCloseKey(source);
        RegCloseKey(target);
    }
    RemoveKeys();
}

MachineOpenXrKeys::~MachineOpenXrKeys() {
    RemoveKeys();
    if (backup.empty()) return;
    HKEY source = nullptr, target = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, backup.c_str(), 0, KEY_READ, &source);
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, openXrRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr);
    RegCopyTreeW(source, nullptr, target);
    RegCloseKey(source);
    RegCloseKey(target);
    RegDeleteTreeW(HKEY_CURRENT_USER, backup.c_str());
}

void MachineOpenXrKeys::RemoveKeys() const {
    // A key left read-only would refuse the deletion; give it back to everyone first.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, openXrKey, 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
        SetEveryoneAccess(key, KEY_ALL_ACCESS);
        RegCloseKey(key);
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, openXrRoot);
}

void MachineOpenXrKeys::DenyWriting() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, openXrKey, 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot open the OpenXR key to restrict it");
    }
    const LONG result = SetEveryoneAccess(key, KEY_READ | DELETE | WRITE_DAC);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) throw std::runtime_error("cannot restrict the OpenXR key");
}

bool MachineOpenXrKeys::KeyExists() const { return Exists(HKEY_LOCAL_MACHINE, openXrKey); }

void MachineOpenXrKeys::Register(const std::string& manifestPath) const {
    const DWORD zero = 0;
    SetValue(availableKey, Widen(manifestPath), REG_DWORD, &zero, sizeof zero);
}

void MachineOpenXrKeys::SetActive(const std::string& manifestPath, DWORD type) const {
    const std::vector<unsigned char> bytes = Utf16Bytes(manifestPath);
    SetValue(openXrKey, L"ActiveRuntime", type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void MachineOpenXrKeys::SetActiveDword(DWORD value) const {
    SetValue(openXrKey, L"ActiveRuntime", REG_DWORD, &value, sizeof value);
}

std::optional<RawValue> MachineOpenXrKeys::Active() const {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, openXrKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<RawValue> value;
    if (RegQueryValueExW(key, L"ActiveRuntime", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        RawValue raw{type, std::vector<unsigned char>(size)};
        RegQueryValueExW(key, L"ActiveRuntime", nullptr, &type, raw.bytes.data(), &size);
        raw.bytes.resize(size);
        value = raw;
    }
    RegCloseKey(key);
    return value;
}
