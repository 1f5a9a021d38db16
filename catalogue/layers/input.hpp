#pragma once
// What the layer listing reads from this machine: a view's layer keys, the loader's context for
// its applications, and the environment they inherit from this process. Reads only.

#include <vector>

#include "catalogue/layers/chain.hpp"
#include "catalogue/loader/launch_environment.hpp"
#include "catalogue/loader/xdg_search.hpp"

// XR_ENABLE_API_LAYERS, XR_API_LAYER_PATH with the manifests in its folders, and whether a
// variable is set, all from this process's environment.
LayerEnvironment ReadLayerEnvironment();
// The same for a program started with `launch` on top of this process's environment (a later
// setting of a name wins).
LayerEnvironment ReadLayerEnvironment(const std::vector<EnvironmentSetting>& launch);

// ListLayers over the registry's layer keys of `view`. Raises what ReadLayerRegistration raises.
LayerListing ReadLayerListing(RegistryView view);

// Linux: ListLayers over the manifests of the loader's folders, for applications in secure
// execution (set-user-ID or set-group-ID, which read none of the XDG variables nor
// XR_API_LAYER_PATH) or not.
LayerListing ReadXdgLayerListing(bool secure);
// The same in `env`, for a program started with `launch` on top of this process's variables.
LayerListing ReadXdgLayerListing(const XdgEnvironment& env, bool secure, const std::vector<EnvironmentSetting>& launch);
