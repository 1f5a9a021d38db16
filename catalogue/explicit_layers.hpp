#pragma once
// The explicit API layers that the OpenXR loader of a program finds: the ones an application
// or XR_ENABLE_API_LAYERS may ask for by name.
//
//     for (const ExplicitLayer& layer : FindExplicitLayers(RegistryView::Bits64, false))
//         Show(layer.name + "  " + layer.manifestPath);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/registry_view.hpp"

struct ExplicitLayer {
    std::string name;          // "api_layer"."name": what XR_ENABLE_API_LAYERS names
    std::string manifestPath;  // where the loader found it
};

// The layer's name when the loader 1.0.20 takes the manifest: jsoncpp reads it,
// "file_format_version" is 1.0.0, and "api_layer" holds the strings "name", "library_path",
// "api_version" and "implementation_version"; nullopt otherwise.
std::optional<std::string> ExplicitLayerName(std::string_view manifestBytes);

// In the loader's order, the first manifest of each name only (the loader takes that one): the
// folders of XR_API_LAYER_PATH when it is set and the program is not `elevated`, otherwise the
// values of ApiLayers\Explicit under HKEY_LOCAL_MACHINE (in `view`) and then, unless elevated,
// HKEY_CURRENT_USER whose data is a DWORD 0.
std::vector<ExplicitLayer> FindExplicitLayers(RegistryView view, bool elevated);
