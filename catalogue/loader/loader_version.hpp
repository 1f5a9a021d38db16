#pragma once
// The OpenXR loader's version, and what each generation of it does differently where a
// machine's files or registry decide. Applications bring loaders of every version (on Windows
// each ships its SDK's openxr_loader.dll; on Linux the system's, or one a game brings), so a
// verdict is one per generation.
//
//     for (const LoaderRange& range : LoaderRanges()) Judge(range.representative.Rules());

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LoaderRules;

struct LoaderVersion {
    unsigned major = 1, minor = 0, patch = 20;
    unsigned hotfix = 0;  // 1.1.59.1's last part; 0 when the version has three

    auto operator<=>(const LoaderVersion&) const = default;

    // "1.0.20", "1.1.59.1".
    std::string Text() const;
    LoaderRules Rules() const;
};

// "1.0.20" or "1.1.59.1"; nullopt for anything else.
std::optional<LoaderVersion> ParseLoaderVersion(std::string_view text);

// Debian 12's loader, whose rules the doctor's findings follow.
inline constexpr LoaderVersion LegacyLoader{1, 0, 20};
// The newest version whose differences the model knows.
inline constexpr LoaderVersion NewestKnownLoader{1, 1, 61};

// What a loader of one version does, in the terms of the machine's state.
struct LoaderRules {
    // Linux (1.0.29): "active_runtime.<arch>.json" first in each folder, and no fall-back to
    // "active_runtime.json" of the same folder when that file is broken.
    bool archActiveFiles = false;
    // 1.0.30: XR_ENABLE_API_LAYERS naming a layer already enabled is no error even when no
    // unused explicit manifest is left (1.0.20 fails with XR_ERROR_API_LAYER_NOT_PRESENT).
    bool enabledTwiceAccepted = false;
    // Before 1.0.34 a runtime manifest whose "library_path" has a folder is rejected when that
    // file does not exist (asked in the ANSI code page on Windows); from 1.0.34 the path goes to
    // LoadLibraryW as UTF-16, which appends ".dll" to a file name without one.
    bool runtimeLibraryCheckedInManifest = true;
    // Windows (1.1.36): "ActiveRuntime" is one path, no longer split at ";".
    bool activeRuntimeOnePath = false;
    // 1.1.50: an application can hand the loader XR_RUNTIME_JSON and the layer variables through
    // xrInitializeLoaderKHR, overriding the environment; no machine state shows this.
    bool initProperties = false;
    // 1.1.59.1: a layer whose "implementation_version" is not all digits is skipped.
    bool implementationVersionDigits = false;
};

// What the environment cannot tell, for the findings that report it: from 1.1.50 an application
// can pass its loader these variables itself (XR_EXT_loader_init_properties).
inline constexpr std::string_view InitPropertiesNote =
    " Applications with loader 1.1.50 or newer can also pass XR_RUNTIME_JSON and the layer variables to their loader "
    "themselves (xrInitializeLoaderKHR), elevated or not, which nothing on the machine shows.";

// The versions from 1.0.0 on in ranges that the rules above treat alike, oldest first: the
// ranges are contiguous, do not overlap, and the first has no start, the last no end.
struct LoaderRange {
    std::optional<LoaderVersion> from;  // nullopt: every older version
    std::optional<LoaderVersion> to;    // nullopt: every newer version
    LoaderVersion representative;       // a version of the range whose rules are the range's

    bool Holds(const LoaderVersion& version) const {
        return (!from || *from <= version) && (!to || version <= *to);
    }
};
const std::vector<LoaderRange>& LoaderRanges();

// The version in a loader library's file name: "libopenxr_loader.so.1.0.20" gives 1.0.20;
// nullopt for a name without one ("libopenxr_loader.so.1").
std::optional<LoaderVersion> LoaderVersionOfFileName(std::string_view name);

// The loaders of a range in words: "loaders up to 1.0.33", "loader 1.0.29", "loaders 1.0.30 to
// 1.0.33", "loaders from 1.1.36", "every loader".
std::string LoaderRangeText(const std::optional<LoaderVersion>& from, const std::optional<LoaderVersion>& to);
