#pragma once
// Everything the panel shows, drawn from one reading of the machine by the catalogue's own
// models: each view's runtimes judged for its loader (what `tolvanectl list` says), each view's
// API layers with their chains (`tolvanectl layers`), and the doctor's findings.
//
//     const PanelState state = BuildPanelState(ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32}));

#include <string>
#include <vector>

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/runtimes/listing.hpp"

struct PanelState {
    std::vector<RuntimeListing> runtimes;  // one per view, in the input's order
    std::vector<std::string> viewErrors;   // per view: why its keys could not be read; "" when they could
    std::vector<LayerListing> layers;      // per view, as far as they could be read
    DoctorReport report;
    EnvironmentInput runtimeJson;          // XR_RUNTIME_JSON in its three places
    LayerVariables layerVariables;
};

PanelState BuildPanelState(const DoctorInput& input);
