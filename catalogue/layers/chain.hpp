#pragma once
// Every registered OpenXR API layer with its state, and the chain of layers the loader
// (ApiLayerInterface::LoadApiLayers, of the context's version and of every generation) builds for an application that enables none of its own:
// once as an application that is not elevated sees the machine, once as an elevated one. The
// layers come in as sources, in the order the loader discovers them, so that the same model
// serves the registry's keys (LayerSourcesOf) and folders of manifests alike.
//
//     const LayerListing x64 = ListLayers(LayerSourcesOf(ReadLayerRegistration(RegistryView::Bits64)), context, env);
//     if (x64.elevated.fails) Warn(*x64.elevated.fails, x64.elevated.reason);

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/layers/manifest.hpp"
#include "catalogue/layers/registration.hpp"
#include "catalogue/loader/verdict.hpp"

// One manifest the loader may discover.
struct LayerSource {
    LayerKind kind = LayerKind::Implicit;
    std::string origin;                 // "HKLM", "HKCU", or the folder it was found in
    std::string manifestPath;           // as registered or found
    std::optional<RegistryValue> data;  // the registry data stored with it; nullopt for a file in a folder
    bool disabled = false;              // the data asks the loader to skip it
    std::string unread;                 // why the loader never takes it, though registered; "" when it does
    bool readWhenElevated = true;       // false where elevated applications never look (HKCU)
};

// The sources of a view's registration in the loader's order: HKLM's implicit key, HKCU's,
// HKLM's explicit key, HKCU's, each in enumeration order. The loader reads each value's data
// into a 4-byte buffer whose size it never resets: a value larger than the size left ends the
// key's reading there, and a smaller one shrinks the size so that the next DWORD ends it. A
// value name of 1023 units or more ends it too.
std::vector<LayerSource> LayerSourcesOf(const LayerRegistration& registration);

enum class LayerState {
    Enabled,
    Disabled,           // a non-zero DWORD
    Unread,             // the loader never reads the value
    ManifestMissing,
    Invalid,            // the loader rejects the manifest
    LibraryMissing,
    LibraryUnloadable,  // not a DLL, built for the other machine, or without the negotiation export
    OffByEnvironment,
};

// "enabled", "disabled", "unread", "manifest-missing", "invalid", "library-missing",
// "library-unloadable", "off-by-environment".
std::string_view LayerStateId(LayerState state);

struct ListedLayer {
    size_t index = 0;  // its position in the listing, from 0
    LayerSource source;
    LayerManifest manifest;
    LayerState state = LayerState::Enabled;
    std::string error;  // the reason for every state but Enabled
};

struct LayerChain {
    std::vector<std::string> layers;  // the names the loader loads, closest to the application first
    std::optional<std::string> fails;  // the result xrCreateInstance then gives: "XR_ERROR_API_LAYER_NOT_PRESENT"
    std::string reason;                // one line, when it fails
};

struct LayerChains {
    LayerChain standard;  // for applications that are not elevated
    LayerChain elevated;
};

// The variables that decide about layers, from the environment applications inherit.
struct LayerEnvironment {
    std::optional<std::string> enableApiLayers;  // XR_ENABLE_API_LAYERS
    std::optional<std::string> apiLayerPath;     // XR_API_LAYER_PATH
    // The manifests in XR_API_LAYER_PATH's folders, in the order the folders list them; they
    // replace the registered explicit layers for applications that are not elevated.
    std::vector<std::string> apiLayerPathManifests;
    VariableIsSet isSet = [](const std::string&) { return false; };
    // Where the loader is Linux's: checks the library a manifest's "library_path" names (a bare
    // name as the dynamic linker finds it) and adds a finding for each fault. Empty: the
    // Windows checks on the file the manifest resolved.
    std::function<void(const std::string& libraryPath, const std::string& negotiate, LoaderVerdict& verdict)> checkLibrary;
};

struct LayerListing {
    RegistryView view = RegistryView::Bits64;
    std::vector<ListedLayer> layers;      // implicit ones first, as the sources came
    std::vector<ListedLayer> pathLayers;  // those of XR_API_LAYER_PATH, when it is set
    bool byApiLayerPath = false;          // XR_API_LAYER_PATH is set and not empty
    LayerChain standard;                  // for applications that are not elevated
    LayerChain elevated;
    // Both chains as the loaders of each of LoaderRanges() build them, in that order; `standard`
    // and `elevated` are those of the context's loader version.
    std::vector<LayerChains> byRange;
};

// Reads every source's manifest and library (never loading it) for applications of
// `context.view` and builds both chains.
LayerListing ListLayers(const std::vector<LayerSource>& sources, const LoaderContext& context,
                        const LayerEnvironment& environment);

// The explicit layers an application, elevated or not, can name in XR_ENABLE_API_LAYERS: those
// whose manifest the loader reads and takes, in its order, the first of each name (the one it
// enables). XR_API_LAYER_PATH's replace the others for an application that is not elevated.
std::vector<ListedLayer> ExplicitLayersOf(const LayerListing& listing, bool elevated);

// XR_ENABLE_API_LAYERS as the loader splits it: on ";", nothing trimmed, empty names kept but
// for one after a last separator. SplitEnabledLayers(";a;;b;") == {"", "a", "", "b"}.
std::vector<std::string> SplitEnabledLayers(std::string_view text);

// XR_API_LAYER_PATH's folders: the parts between ";", empty ones dropped.
std::vector<std::string> ApiLayerPathFolders(std::string_view text);
