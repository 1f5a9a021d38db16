#pragma once
// --layer of `run`: each name must be an explicit layer that the program's loader finds, or
// the program would fail to create its OpenXR instance (XR_ERROR_API_LAYER_NOT_PRESENT).

#include <string>
#include <vector>

#include "catalogue/layers/chain.hpp"

// Raises ECommandFailure NoSuchRuntime for the first of `names` that is none of `found`
// (ExplicitLayersOf the program's listing),
// listing every layer found (name and manifest) as candidates, or saying that none is
// installed. The names are compared exactly, as the loader compares them.
void RequireExplicitLayers(const std::vector<std::string>& names, const std::vector<ListedLayer>& found,
                           RegistryView view);
