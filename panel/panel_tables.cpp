/*
 * Turns a PanelState into the panel's three tables. Each maker pushes a row and its target in the
 * same step, so a row's index also finds the view, manifest or finding that an action on it needs.
 * View groups take the view's index as their id. Findings add group 100 for both views and group
 * 101 for environment variables, after the view groups.
 */
#include "panel/panel_tables.hpp"

#include "catalogue/runtimes/family.hpp"

namespace {

constexpr int generalGroup = 100;
constexpr int environmentGroup = 101;

// These ids stay apart from generalGroup and environmentGroup only while there are fewer than 100
// views.
int GroupOf(size_t viewIndex) { return static_cast<int>(viewIndex); }

void AddVariable(FindingTable& table, const std::string& name, const char* place, const std::optional<std::string>& value) {
    // An absent or empty value adds no row. A set value adds a row shaped like a finding's cells,
    // with an empty target, so its id and fix are empty and it offers nothing to fix.
    if (!value || value->empty()) return;
    table.table.rows.push_back({environmentGroup, {"environment", "set", name + " = " + *value, "", place, ""}, std::nullopt, -1});
    table.targets.push_back({});
}

void AddVariable(FindingTable& table, const std::string& name, const VariablePlaces& places) {
    AddVariable(table, name, "this process", places.process);
    AddVariable(table, name, "HKCU\\Environment", places.user);
    AddVariable(table, name, "HKLM\\...\\Session Manager\\Environment", places.system);
}

void AddFindings(FindingTable& table, int group, std::optional<RegistryView> view, const std::vector<Finding>& findings) {
    for (const Finding& finding : findings) {
        table.table.rows.push_back({group,
                                    {view ? ViewArch(*view) : "both", SeverityName(finding.severity), finding.message, finding.advice, finding.subject,
                                     finding.fix},
                                    std::nullopt,
                                    -1});
        // A finding without a view reads "both" in its first cell and keeps view as nullopt in its
        // target.
        table.targets.push_back({view, finding.id, finding.fix});
    }
}

}  // namespace

std::string ViewTitle(RegistryView view) {
    return view == RegistryView::Bits32 ? "32-bit applications (x86)" : "64-bit applications (x64)";
}

std::string ChainText(const LayerChain& chain) {
    // A failing chain is reported even when layers are listed; otherwise layers {"A", "B"} give
    // "chain: A > B".
    if (chain.fails) return "chain fails: " + *chain.fails + ": " + chain.reason;
    if (chain.layers.empty()) return "no layer";
    std::string text = "chain: ";
    for (size_t i = 0; i < chain.layers.size(); ++i) text += (i ? " > " : "") + chain.layers[i];
    return text;
}

RuntimeTable MakeRuntimeTable(const PanelState& state) {
    RuntimeTable table;
    for (size_t v = 0; v < state.runtimes.size(); ++v) {
        const RuntimeListing& listing = state.runtimes[v];
        std::string header = ViewTitle(listing.view);
        // A view's read error replaces the "no runtime registered" note. The size check keeps a
        // shorter viewErrors from being indexed past its end.
        if (v < state.viewErrors.size() && !state.viewErrors[v].empty()) header += ": " + state.viewErrors[v];
        else if (listing.runtimes.empty()) header += ": no runtime registered";
        table.table.groups.push_back({GroupOf(v), header});
        for (const ListedRuntime& entry : listing.runtimes) {
            // A runtime loads only when it is usable and its loader judgement exists and says it
            // loads; a missing judgement shows as "rejects".
            const bool loads = entry.Usable() && entry.loader && entry.loader->loads;
            std::string reason;
            // For the Reason cell, an unreadable manifest's error wins over the loader's reason.
            if (entry.reading.state == ManifestState::Unreadable) reason = entry.reading.errorMessage;
            else if (entry.loader && !entry.loader->loads) reason = entry.loader->reason;
            const std::string name = entry.DisplayName().value_or("");
            // A runtime without a display name shows its manifest state in parentheses and gets no
            // family picture.
            const int32_t picture = name.empty() ? -1 : RuntimeFamilyIconIndex(name);
            table.table.rows.push_back({GroupOf(v),
                                        {ViewArch(listing.view), name.empty() ? "(" + std::string(ManifestStateId(entry.reading.state)) + ")" : name,
                                         entry.active ? "active" : "", std::string(ManifestStateId(entry.reading.state)),
                                         loads ? "loads" : "rejects", reason, entry.registeredName},
                                        std::nullopt,
                                        picture});
            // The target's reason is the loader's whenever the loader rejects, even where the cell
            // shows the unreadable manifest's error.
            table.targets.push_back({listing.view, entry.registeredName, loads,
                                     entry.loader && !entry.loader->loads ? entry.loader->reason : reason});
        }
    }
    return table;
}

LayerTable MakeLayerTable(const PanelState& state) {
    LayerTable table;
    for (size_t v = 0; v < state.layers.size(); ++v) {
        const LayerListing& listing = state.layers[v];
        std::string header = ViewTitle(listing.view) + ": " + ChainText(listing.standard);
        // The chains are compared as text, so the elevated one is added only when it would read
        // differently, as in "...: chain: A; elevated: no layer".
        if (ChainText(listing.elevated) != ChainText(listing.standard))
            header += "; elevated: " + ChainText(listing.elevated);
        table.table.groups.push_back({GroupOf(v), header});
        table.chains.push_back(header);
        for (const ListedLayer& layer : listing.layers) {
            // A layer's checkbox is on when its source is not disabled, and a nameless layer shows
            // its state in parentheses.
            table.table.rows.push_back({GroupOf(v),
                                        {ViewArch(listing.view), layer.manifest.name.value_or("(" + std::string(LayerStateId(layer.state)) + ")"),
                                         layer.source.kind == LayerKind::Implicit ? "implicit" : "explicit",
                                         layer.source.origin, std::string(LayerStateId(layer.state)), layer.error,
                                         layer.source.manifestPath},
                                        !layer.source.disabled,
                                        -1});
            // user is true only for an origin spelled exactly "HKCU".
            table.targets.push_back({listing.view, layer.source.manifestPath, layer.source.origin == "HKCU"});
        }
    }
    return table;
}

FindingTable MakeFindingTable(const PanelState& state) {
    FindingTable table;
    for (size_t v = 0; v < state.report.views.size(); ++v) {
        const ViewReport& view = state.report.views[v];
        table.table.groups.push_back({GroupOf(v), ViewTitle(view.view) + (view.activeRuntimeLoads ? ": the active runtime loads"
                                                                                                  : ": the active runtime does not load")});
        AddFindings(table, GroupOf(v), view.view, view.findings);
    }
    // The both-views and environment groups are added even when they get no rows. Environment rows
    // list only the places where a variable is set.
    table.table.groups.push_back({generalGroup, "Both views"});
    AddFindings(table, generalGroup, std::nullopt, state.report.general);
    table.table.groups.push_back({environmentGroup, "Environment applications inherit"});
    AddVariable(table, "XR_RUNTIME_JSON", {state.runtimeJson.process, state.runtimeJson.user, state.runtimeJson.system});
    AddVariable(table, "XR_ENABLE_API_LAYERS", state.layerVariables.enableApiLayers);
    AddVariable(table, "XR_API_LAYER_PATH", state.layerVariables.apiLayerPath);
    return table;
}
