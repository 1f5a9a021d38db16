#pragma once
// An API layer's manifest as the OpenXR loader (1.0.20, ApiLayerManifestFile::CreateIfValid in
// src/loader/manifest_file.cpp) reads it, check by check in the loader's order: the file, the
// JSON, "file_format_version", the required strings of "api_layer", an implicit layer's
// "disable_environment", its enable and disable variables, "api_version", and a library path
// with a separator, which must exist. Portable: the environment comes in as a function.
//
//     const LayerManifest m = ReadLayerManifest("C:\\Layers\\fps.json", LayerKind::Implicit, context, isSet);
//     if (m.verdict == LayerManifestVerdict::Accepted) Load(m.libraryFile);

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/loader/context.hpp"

enum class LayerKind { Implicit, Explicit };

// "implicit" or "explicit".
const char* LayerKindName(LayerKind kind);

enum class LayerManifestVerdict {
    Accepted,          // the loader keeps it and will try to load its library
    Missing,           // the file does not exist or cannot be opened
    Invalid,           // the loader rejects it; `error` says why
    OffByEnvironment,  // an implicit layer whose disable variable is set, or enable variable is not
    LibraryMissing,    // a "library_path" with a separator names no file: the loader rejects it
    Raises,            // jsoncpp raises while the loader reads it, which fails every xrCreateInstance
};

// The error of a Missing manifest when no file is there at all (rather than one that cannot be
// opened).
inline constexpr std::string_view LayerManifestNotFound = "no file at this path";

struct LayerManifest {
    LayerManifestVerdict verdict = LayerManifestVerdict::Missing;
    std::string error;                       // the reason, for every verdict but Accepted
    std::optional<std::string> name;         // "api_layer"."name" when it is a string
    std::string description;                 // "api_layer"."description" when it is a string
    std::string implementationVersion;       // "api_layer"."implementation_version" as written
    std::string libraryPath;                 // "api_layer"."library_path" as written
    // The file an application loads: the path as resolved beside the manifest, or a bare name
    // found on the DLL search path; empty when a bare name is found in none of its folders.
    std::string libraryFile;
    std::string negotiateFunction = "xrNegotiateLoaderApiLayerInterface";  // after "functions"
    std::optional<std::string> enableEnvironment;   // when a string
    std::optional<std::string> disableEnvironment;  // when a string
};

// Whether an environment variable is set, to any value (the empty one included), as the
// loader's PlatformUtilsGetEnvSet asks.
using VariableIsSet = std::function<bool(const std::string& name)>;

// Reads the manifest at `path` for applications of `context.view`. A manifest larger than
// 16 MiB is not read and counts as Invalid.
LayerManifest ReadLayerManifest(const std::string& path, LayerKind kind, const LoaderContext& context,
                                const VariableIsSet& isSet);
