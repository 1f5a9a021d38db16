#pragma once
// The doctor on Linux: whether an OpenXR application started in this environment gets a runtime
// by loader 1.0.20's rules (Debian 12's), what newer loaders (1.0.29 and later, which read
// "active_runtime.<arch>.json" first) would do differently, and why. It reads files and ELF
// headers only; it never dlopen()s a runtime.
//
//     const XdgDoctorReport report = DiagnoseXdg(ReadXdgEnvironment(), LoaderArchName());
//     if (!report.activeRuntimeLoads) Show(report.findings);

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loader/active_file_probe.hpp"
#include "catalogue/loader/finding.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/loader/xdg_search.hpp"
#include "catalogue/steam/game_report.hpp"

struct XdgDoctorReport {
    // Whether an application with loader 1.0.20, in this environment, loads a runtime.
    bool activeRuntimeLoads = false;
    std::string activeFile;  // the file that loader takes (XR_RUNTIME_JSON's included); empty when none
    std::vector<Finding> findings;  // errors first, then warnings, then notes; the games' and Steam's too
    // Every Steam game of this user whose launch options touch OpenXR, with what it gets.
    std::vector<GameReport> games;
};

XdgDoctorReport DiagnoseXdg(const XdgEnvironment& env, std::string_view arch);
