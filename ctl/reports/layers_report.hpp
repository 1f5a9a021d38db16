#pragma once
// What `tolvanectl layers` prints: per view, every registered API layer with its state, then
// the chain of layers applications get, for people as a table or for programs as one JSON
// document (docs/tolvanectl-json.md).

#include <string>
#include <vector>

#include "catalogue/layers/chain.hpp"

// Per view a heading line, a table (index, kind, hive, name, data, manifest, library,
// description, state with its reason), and the two chains under it:
//
//   chain for applications that are not elevated: XR_APILAYER_fps -> XR_APILAYER_trace
//   chain for elevated applications: XR_APILAYER_fps
//     xrCreateInstance fails with XR_ERROR_API_LAYER_NOT_PRESENT: XR_ENABLE_API_LAYERS names ...
//
// With a `width` (a console's; 0 for none), paths are shortened in the middle, the data, the
// description and the state at the end, and the reason a chain fails is wrapped.
std::string LayersTable(const std::vector<LayerListing>& listings, size_t width = 0);

// {"schema": 1, "views": [{"arch", "layers": [...], "chains": {"standard", "elevated"}}]}
std::string LayersJson(const std::vector<LayerListing>& listings);

class JsonWriter;
// {"standard": chain, "elevated": chain}, each chain {"layers", "fails", "reason"}: the
// "chains" of a view, here and in the doctor's "loaders".
void WriteLayerChains(JsonWriter& json, const LayerChain& standard, const LayerChain& elevated);
