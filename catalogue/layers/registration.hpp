#pragma once
// What the registry holds about OpenXR API layers in one view, read as stored: the values of
// Software\Khronos\OpenXR\1\ApiLayers\Implicit and \Explicit under HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER. Each value's name is a manifest path; the loader uses a DWORD 0 and skips
// anything else. Reading decides nothing; ListLayers draws the conclusions.
//
//     const LayerRegistration x64 = ReadLayerRegistration(RegistryView::Bits64);

#include <string>
#include <vector>

#include "catalogue/layers/manifest.hpp"
#include "platform/os/registry_value.hpp"
#include "platform/os/registry_view.hpp"

enum class LayerHive { LocalMachine, CurrentUser };

// "HKLM" or "HKCU".
const char* LayerHiveName(LayerHive hive);

inline constexpr const char* ImplicitLayersKey = "Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit";
inline constexpr const char* ExplicitLayersKey = "Software\\Khronos\\OpenXR\\1\\ApiLayers\\Explicit";

// The key of one kind of layer, below either hive.
inline const char* LayersKey(LayerKind kind) { return kind == LayerKind::Implicit ? ImplicitLayersKey : ExplicitLayersKey; }

struct LayerValue {
    std::string name;  // the manifest path as registered
    RegistryValue data;
};

// One of the four keys.
struct LayerKeyValues {
    LayerKind kind = LayerKind::Implicit;
    LayerHive hive = LayerHive::LocalMachine;
    bool keyOpened = false;          // false when the key is missing or may not be read
    std::vector<LayerValue> values;  // in the registry's enumeration order
};

struct LayerRegistration {
    RegistryView view = RegistryView::Bits64;
    // HKLM Implicit, HKCU Implicit, HKLM Explicit, HKCU Explicit: the order the loader reads them.
    std::vector<LayerKeyValues> keys;
};

// Opens each key read-only in `view` (HKEY_CURRENT_USER\Software has one view for both) and
// reads its values. A key that does not open is reported, never raised; raises
// ERegistryException when enumerating an opened key fails.
LayerRegistration ReadLayerRegistration(RegistryView view);
