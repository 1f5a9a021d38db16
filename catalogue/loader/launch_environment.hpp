#pragma once
// What a program started for one launch finds in its environment beyond what it inherits: the
// two variables through which the OpenXR loader takes a runtime and explicit API layers for
// that process alone, leaving the machine's choice as it is.
//
//     LaunchEnvironment("C:\\VD\\openxr.json", {"XR_APILAYER_fps"}, "XR_APILAYER_a", ';')
//         == {{"XR_RUNTIME_JSON", "C:\\VD\\openxr.json"},
//             {"XR_ENABLE_API_LAYERS", "XR_APILAYER_a;XR_APILAYER_fps"}}

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view runtimeJsonVariable = "XR_RUNTIME_JSON";
inline constexpr std::string_view enableApiLayersVariable = "XR_ENABLE_API_LAYERS";

struct EnvironmentSetting {
    std::string name;
    std::string value;

    bool operator==(const EnvironmentSetting&) const = default;
};

// XR_RUNTIME_JSON set to `runtimeManifest`, and, when `layers` is not empty,
// XR_ENABLE_API_LAYERS: `enabledLayers` (its value now, nullopt when unset) as it stands,
// followed by each of `layers` that is not in it yet, `separator` between them (';' on
// Windows, ':' on Linux). The loader splits the list without trimming and takes an empty entry
// for a layer that is not present, so no empty entry is added; and the loader 1.0.20 fails
// when a name is asked for twice, so no name is added twice.
std::vector<EnvironmentSetting> LaunchEnvironment(std::string_view runtimeManifest, std::span<const std::string> layers,
                                                  const std::optional<std::string>& enabledLayers, char separator);
