/*
 * Reads the layer listing of each registry view and switches a layer on or off. SwitchLayers sends
 * enable and disable to Switch. Switch checks the operands and options, picks the views, and reads
 * their listings. It then lets PlanLayerSwitch decide the writes, performs them, and returns the
 * report with any note in front.
 */
#include "ctl/system/layers.hpp"

#include "catalogue/layers/input.hpp"
#include "ctl/cli/output_width.hpp"
#include "ctl/plans/layer_plan.hpp"
#include "ctl/system/views.hpp"
#include "platform/base/errors.hpp"

namespace {

// Throws a usage error when `option` was given, naming the action it does not apply to.
void Refuse(const ParsedOptions& parsed, std::string_view option, std::string_view action) {
    if (parsed.Has(option))
        throw EUsageError("option '" + std::string(option) + "' is not for 'layers " + std::string(action) +
                          "'; see 'tolvanectl layers --help'");
}

std::string Switch(const ParsedOptions& parsed, bool enable) {
    const std::string action = enable ? "enable" : "disable";
    // operands[0] is the action, so the layer is operands[1]; fewer than two operands means the
    // layer is missing.
    if (parsed.operands.size() < 2) throw EUsageError("layers " + action + " needs <layer>; see 'tolvanectl layers --help'");
    Refuse(parsed, "--json", action);
    Refuse(parsed, wideOption.name, action);
    const bool user = parsed.Has("--user");
    std::string note;
    // Without --arch this is the x64 view alone, matching the default the layers help text states.
    std::vector<RegistryView> views = ChosenViews(parsed, ArchChoice::X64);
    if (user) {
        // HKEY_CURRENT_USER\Software is shared by both views: one write serves both.
        if (parsed.Has(archOption.name))
            note = "note: HKCU\\Software is one key for 32-bit and 64-bit applications; --arch changes nothing with --user\n";
        views = {RegistryView::Bits64};
    }
    const std::vector<LayerListing> listings = ReadLayerListings(views);
    const std::vector<PlannedLayerWrite> plan = PlanLayerSwitch(
        listings, {parsed.operands[1], enable, user ? LayerHive::CurrentUser : LayerHive::LocalMachine, parsed.Has("--force")});
    std::vector<LayerWrite> writes;
    // Only each planned entry's write is carried out; the whole plan is kept so the report can
    // describe every step.
    for (const PlannedLayerWrite& planned : plan) writes.push_back(planned.write);
    WriteLayerValues(writes);
    return note + LayerSwitchReport(plan, enable);
}

}  // namespace

std::vector<LayerListing> ReadLayerListings(const std::vector<RegistryView>& views) {
    std::vector<LayerListing> listings;
    for (const RegistryView view : views) listings.push_back(ReadLayerListing(view));
    return listings;
}

std::vector<ListedLayer> ProgramLayers(RegistryView view, bool secure) {
    return ExplicitLayersOf(ReadLayerListing(view), secure);
}

std::string SwitchLayers(const std::string& action, const ParsedOptions& parsed) {
    if (action == "enable" || action == "disable") return Switch(parsed, action == "enable");
    throw EUsageError("'" + action + "' is not a layers action (list, enable, disable); see 'tolvanectl layers --help'");
}
