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

#include "catalogue/doctor/generations.hpp"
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

// The system's own loader on Linux: the libopenxr_loader.so.1 the dynamic linker loads for a
// program of the system.
struct SystemLoader {
    std::string path;                     // as found: "/usr/lib/x86_64-linux-gnu/libopenxr_loader.so.1"
    std::string file;                     // with its links resolved: ".../libopenxr_loader.so.1.0.20"
    std::optional<LoaderVersion> version; // from that name; nullopt when it carries none
};

struct ViewReport {
    RegistryView view = RegistryView::Bits64;
    // Whether an application of this view's architecture, reading the registry (no
    // XR_RUNTIME_JSON), gets an instance from the active runtime whatever loader it brings:
    // true only when every element of `loaders` says so.
    bool activeRuntimeLoads = false;
    // By loader 1.0.20's rules, with the differences of other generations in "loaders-differ":
    // errors first, then warnings, then notes; otherwise in the order found.
    std::vector<Finding> findings;
    // On Linux, the file the loader takes (XR_RUNTIME_JSON, or the first active file that
    // exists), "" for none; nullopt on Windows, where "ActiveRuntime" is the one place.
    std::optional<std::string> activeFile = {};
    // What each generation of the loader makes of it, oldest first (generations.hpp).
    std::vector<LoaderGeneration> loaders = {};
    std::optional<SystemLoader> systemLoader = {};  // Linux
};

struct DoctorReport {
    std::vector<ViewReport> views;
    std::vector<Finding> general;  // about both views and the environment, ordered the same way

    // An error finding; the finding that keeps a view's active runtime from loading is one.
    bool HasError() const;
};

DoctorReport Diagnose(const DoctorInput& input);

// Gives `view` its generations: `loaders`, the view's activeRuntimeLoads (all of theirs), and
// where they part the finding "loaders-differ", whose subject and advice are these where no
// generation's failure names its own; the findings sorted again.
void AddGenerations(ViewReport& view, std::vector<LoaderGeneration> loaders, const std::string& subject,
                    const std::string& advice);
