#pragma once
// The doctor: why an OpenXR application would or would not get the runtime the user chose. It
// takes what the machine holds (read by input_win.cpp, or made by a test) and returns
// findings per registry view, with the verdict for that view's applications, and the findings
// that concern both. It only reads files; it never loads a runtime library.
//
//     const DoctorReport report = Diagnose(ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32}));
//     if (!report.views[0].activeRuntimeLoads) ShowFindings(report.views[0].findings);

#include <optional>
#include <string>
#include <vector>

#include "catalogue/loader/environment_check.hpp"
#include "catalogue/loader/finding.hpp"
#include "catalogue/layers/check.hpp"
#include "catalogue/loader/context.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/runtimes/registration.hpp"
#include "catalogue/steam/game_report.hpp"

struct ViewInput {
    OpenXrRegistration registration;            // the view's keys as stored
    std::optional<std::string> expandedActive;  // a REG_EXPAND_SZ "ActiveRuntime" after expansion
    LoaderContext context;                      // its view, Windows folder and DLL search folders
    std::string registryError;                  // non-empty when reading the keys failed: the message
};

struct DoctorInput {
    std::vector<ViewInput> views;  // in the order they are to be reported
    EnvironmentInput environment;
    // The API layers of each view, in the order of `views`; a view without one gets no layer
    // findings.
    std::vector<LayerListing> layers;
    LayerVariables layerVariables;
    // The Steam games whose launch options touch OpenXR, judged for the 64-bit view; their
    // findings are among the general ones.
    std::vector<GameReport> games;
};

struct ViewReport {
    RegistryView view = RegistryView::Bits64;
    // Whether an application of this view's architecture, reading the registry (no
    // XR_RUNTIME_JSON), would load the active runtime by loader 1.0.20's rules.
    bool activeRuntimeLoads = false;
    std::vector<Finding> findings;  // errors first, then warnings, then notes; otherwise in the order found
    // On Linux, the file the loader takes (XR_RUNTIME_JSON, or the first active file that
    // exists), "" for none; nullopt on Windows, where "ActiveRuntime" is the one place.
    std::optional<std::string> activeFile = {};
};

struct DoctorReport {
    std::vector<ViewReport> views;
    std::vector<Finding> general;  // about both views and the environment, ordered the same way

    // An error finding; the finding that keeps a view's active runtime from loading is one.
    bool HasError() const;
};

DoctorReport Diagnose(const DoctorInput& input);
