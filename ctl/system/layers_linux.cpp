/*
 * Answers the layer queries from the XDG manifest folders alone, and refuses every switching
 * action with a usage error.
 */
#include "ctl/system/layers.hpp"

#include "catalogue/layers/input.hpp"
#include "platform/base/errors.hpp"

// Whatever views are passed, one listing results: its ordinary chains come from a normal read, its
// elevated chain from a secure-execution read.
std::vector<LayerListing> ReadLayerListings(const std::vector<RegistryView>&) {
    LayerListing listing = ReadXdgLayerListing(false);
    // Secure execution changes the folders too, not only XR_API_LAYER_PATH.
    listing.elevated = ReadXdgLayerListing(true).elevated;
    return {listing};
}

std::vector<ListedLayer> ProgramLayers(RegistryView, bool secure) {
    return ExplicitLayersOf(ReadXdgLayerListing(secure), secure);
}

std::string SwitchLayers(const std::string& action, const ParsedOptions&) {
    throw EUsageError("'" + action +
                      "' is not a layers action on Linux (list); an implicit layer is turned off by its "
                      "own disable_environment variable, an explicit one is chosen per program with "
                      "'tolvanectl run --layer'");
}
