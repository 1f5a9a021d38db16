#pragma once
// The doctor's findings about API layers in one view: registry values that end the loader's
// reading, layers it rejects or cannot load, layers only non-elevated applications see, layers
// registered twice, the variables that switch layers on and where they are set, and a chain
// that makes xrCreateInstance fail.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/loader/finding.hpp"
#include "catalogue/layers/chain.hpp"

// A variable in the three places applications inherit it from.
struct VariablePlaces {
    std::optional<std::string> process;  // this process's environment
    std::optional<std::string> user;     // HKCU\Environment, expanded
    std::optional<std::string> system;   // HKLM\...\Session Manager\Environment, expanded
};

struct LayerVariables {
    VariablePlaces enableApiLayers;  // XR_ENABLE_API_LAYERS
    VariablePlaces apiLayerPath;     // XR_API_LAYER_PATH
};

std::vector<Finding> CheckLayers(const LayerListing& listing, const LayerVariables& variables);
