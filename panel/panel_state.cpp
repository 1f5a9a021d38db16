/*
 * Judges each view's runtimes for that view's loader and runs the doctor over the same input, so
 * the list, layers and findings agree.
 */
#include "panel/panel_state.hpp"

#include "catalogue/runtimes/judgement.hpp"

PanelState BuildPanelState(const DoctorInput& input) {
    PanelState state;
    for (const ViewInput& view : input.views) {
        RuntimeListing listing = ListRuntimes(view.registration);
        listing.view = view.context.view;
        JudgeForLoader(listing, view.context);
        state.runtimes.push_back(std::move(listing));
        // Pushed beside each listing, so viewErrors[i] describes runtimes[i].
        state.viewErrors.push_back(view.registryError);
    }
    state.layers = input.layers;
    state.report = Diagnose(input);
    state.runtimeJson = input.environment;
    state.layerVariables = input.layerVariables;
    return state;
}
