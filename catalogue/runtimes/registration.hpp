#pragma once
// What the registry holds about OpenXR runtimes in one of its views, read as stored: the
// loader's "ActiveRuntime" and the manifests registered under AvailableRuntimes. Reading it
// decides nothing; discovery and the console tools draw their conclusions from these values.
//
//     const OpenXrRegistration x86 = ReadRegistration(RegistryView::Bits32);
//     for (const RegisteredManifest& entry : x86.available.entries) Show(entry.name);

#include <optional>
#include <string>
#include <vector>

#include "platform/os/registry_value.hpp"
#include "platform/os/registry_view.hpp"

// "ActiveRuntime" under Software\Khronos\OpenXR\1.
struct ActiveRuntimeSetting {
    bool keyOpened = false;              // false when the key is missing or may not be read
    long keyError = 0;                   // then the system's code for why
    std::optional<RegistryValue> value;  // as stored; nullopt when there is none
};

// One value under AvailableRuntimes: its name is a manifest path as registered (not trimmed).
// Installers store a DWORD 0 with it; the loader's documentation reads non-zero as a runtime
// that hides itself.
struct RegisteredManifest {
    std::string name;
    std::optional<RegistryValue> data;  // nullopt when only the names were read
};

struct RegisteredManifests {
    bool keyOpened = false;
    long keyError = 0;
    std::vector<RegisteredManifest> entries;  // in the registry's enumeration order
};

struct OpenXrRegistration {
    RegistryView view = RegistryView::Bits64;
    ActiveRuntimeSetting active;
    RegisteredManifests available;
};

enum class RegisteredData { NamesOnly, WithData };

// Each opens its key read-only in `view`, reads, and closes it. A key that does not open is
// reported in the result, never raised. Raises ERegistryException when a value's data cannot
// be read or enumerating fails.
ActiveRuntimeSetting ReadActiveRuntime(RegistryView view);
RegisteredManifests ReadRegisteredManifests(RegistryView view, RegisteredData what);
// Both of the above, with every registered entry's data.
OpenXrRegistration ReadRegistration(RegistryView view);

// The text every lower-cased manifest path is compared with to tell the active entry: "none"
// when the key did not open, "" when "ActiveRuntime" is missing or empty, otherwise its text
// lower-cased, then trimmed. Raises ERegistryException "Invalid registry data type:
// \"ActiveRuntime\"" for a value of another type than REG_SZ or REG_EXPAND_SZ that holds data.
std::string ActivePathLower(const ActiveRuntimeSetting& setting);
