#pragma once
// Which registered API layer a <layer> on the command line names, and the writes that switch it
// on or off: the rules of `layers enable` and `layers disable`.

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/layers/chain.hpp"
#include "catalogue/layers/switch.hpp"

// The layer of `listing` registered in `hive` that `text` names, by the first rule that finds
// any: only decimal digits, the index as `layers list` shows it; a manifest path, equal letter
// case ignored; a layer name equal to the text, letter case ignored; the one layer name that
// contains it, letter case ignored. Raises ECommandFailure NoSuchRuntime (exit code 3) with the
// candidates when none or several are found, and says so when the text names a layer of the
// other hive only.
const ListedLayer& ChooseLayer(const LayerListing& listing, std::string_view text, LayerHive hive);

struct LayerSwitch {
    std::string text;  // <layer>
    bool enable = true;
    LayerHive hive = LayerHive::LocalMachine;
    bool force = false;
};

struct PlannedLayerWrite {
    LayerWrite write;
    const ListedLayer* layer = nullptr;
};

// The writes for each listing's view: <layer> is chosen in the first, and in each other view the
// layer of the same kind with the same name (letter case ignored), or, when its manifest gives
// none, the same manifest path. A value that is not a 4-byte REG_DWORD is refused with
// ECommandFailure NotUsable (exit code 5) unless `force`.
std::vector<PlannedLayerWrite> PlanLayerSwitch(const std::vector<LayerListing>& listings, const LayerSwitch& request);

// One line per write: "x64: HKLM implicit layer XR_APILAYER_fps is enabled (C:\...\fps.json)".
std::string LayerSwitchReport(const std::vector<PlannedLayerWrite>& plan, bool enable);
