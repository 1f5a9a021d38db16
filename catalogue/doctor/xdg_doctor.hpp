#pragma once
// The doctor on Linux: whether an OpenXR application started in this environment gets a runtime
// by the rules of a loader version (by default 1.0.20, Debian 12's), what newer loaders (1.0.29 and later, which read
// "active_runtime.<arch>.json" first) would do differently, and why. It reads files and ELF
// headers only; it never dlopen()s a runtime.
//
//     const XdgDoctorReport report = DiagnoseXdg(ReadXdgEnvironment(), LoaderArchName());
//     if (!report.activeRuntimeLoads) Show(report.findings);

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loader/active_file_probe.hpp"
#include "catalogue/loader/finding.hpp"
#include "catalogue/loader/loader_version.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/loader/xdg_search.hpp"
#include "catalogue/steam/game_report.hpp"

struct XdgDoctorReport {
    // Whether an application with the loader of that version, in this environment, loads a runtime.
    bool activeRuntimeLoads = false;
    std::string activeFile;  // the file that loader takes (XR_RUNTIME_JSON's included); empty when none
    std::string runtime;     // the real path of the manifest that file leads to; empty when none
    std::vector<Finding> findings;  // errors first, then warnings, then notes; the games' and Steam's too
    // Every Steam game of this user whose launch options touch OpenXR, with what it gets.
    std::vector<GameReport> games;
};

// The findings are those of `loader`'s rules: by default 1.0.20's, with notes where newer
// loaders take another file.
XdgDoctorReport DiagnoseXdg(const XdgEnvironment& env, std::string_view arch,
                            const LoaderVersion& loader = LegacyLoader);

struct LayerListing;
struct SystemLoader;
struct LoaderGeneration;

// What each generation of the loader makes of this environment, merged as MergeGenerations
// does: the active runtime as DiagnoseXdg judges it by that generation's rules (games aside),
// the chains from `layers` (applications started here) and `secureLayers` (set-user-ID ones).
std::vector<LoaderGeneration> XdgGenerations(const XdgEnvironment& env, std::string_view arch,
                                             const LayerListing& layers, const LayerListing& secureLayers);

// The system's own loader: libopenxr_loader.so.1 as the dynamic linker finds it for a program of
// the system (no LD_LIBRARY_PATH), its version from the real name of the link's target; nullopt
// when there is none.
std::optional<SystemLoader> FindSystemLoader(const XdgEnvironment& env);
