/*
 * Works out whether the OpenXR loader on Linux reaches a usable runtime, and what stops it when it
 * does not. DiagnoseXdg probes the active-runtime files once and hands that search to
 * DiagnoseActiveRuntime. DiagnoseActiveRuntime follows XR_RUNTIME_JSON when it is set, and
 * otherwise follows the loader's own search order. Steam games and container checks then add their
 * findings. XdgGenerations reuses the same search for each loader range's representative version
 * and merges the results. In each report, LoaderVerdict findings come before plain notes, and a
 * stable sort by severity keeps that order among equal severities.
 */
#include "catalogue/doctor/xdg_doctor.hpp"

#include <algorithm>

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/libraries/so_check.hpp"
#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/xdg_check.hpp"
#include "catalogue/steam/xdg_games.hpp"
#include "platform/base/path_text.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Gives the resolved path only for candidates that exist. Any two missing or dangling candidates
// give "" and so compare as the same target.
std::string TargetOf(const ProbedCandidate& probed) {
    return probed.state == CandidateState::Exists ? probed.realPath : "";
}

// What the loader of one generation makes of the search: the candidate it takes, or the one at
// which it fails.
struct SearchOutcome {
    bool archNames = false;  // it reads "active_runtime.<arch>.json" too (1.0.29 and later)
    // Index into search.candidates of the file this generation's loader takes; empty when it takes
    // none.
    std::optional<size_t> choice;
    // Index of the candidate at which this generation's loader stops with an error; empty when it
    // does not stop.
    std::optional<size_t> failure;

    // Takes the newer or the legacy results of the one shared search, depending on whether these
    // loader rules read arch-named files.
    SearchOutcome(const ActiveFileSearch& search, const LoaderRules& rules)
        : archNames(rules.archActiveFiles),
          choice(archNames ? search.newerChoice : search.legacyChoice),
          failure(archNames ? search.newerFailure : search.legacyFailure) {}

    // A loader without arch names passes over every candidate that has an arch name, as if it were
    // absent.
    bool Reads(const ProbedCandidate& probed) const { return archNames || !probed.candidate.archName; }
};

void CheckSearch(const ActiveFileSearch& search, const SearchOutcome& outcome, std::string_view arch,
                 LoaderVerdict& verdict, std::vector<Finding>& notes) {
    // The candidate this generation takes, whichever kind of name it has.
    const ProbedCandidate* legacy = outcome.choice ? &search.candidates[*outcome.choice] : nullptr;
    const ProbedCandidate* newer = search.Newer();
    for (size_t i = 0; i < search.candidates.size(); ++i) {
        const ProbedCandidate& probed = search.candidates[i];
        // Only what lies before the loader's choice matters to it.
        const size_t legacyEnd = outcome.choice.value_or(outcome.failure.value_or(search.candidates.size()));
        if (probed.state == CandidateState::DanglingLink && outcome.Reads(probed) && i < legacyEnd) {
            // This is a warning when another file is still taken, and an error when the link
            // leaves the loader with nothing.
            verdict.Add({"active-dangling-link", legacy ? Severity::Warning : Severity::Error, probed.candidate.path,
                         "The link points at " + Quoted(probed.linkTarget) +
                             ", which does not exist; the loader skips it as if it were not there and " +
                             (legacy ? "takes " + Quoted(legacy->candidate.path) + " instead."
                                     : "finds no other active runtime."),
                         "Make a runtime active again with \"tolvanectl set <runtime>\", or remove the link."});
        }
        // Only the unsearchable candidate where the loader actually stops is reported.
        // Unsearchable candidates that it never reaches stay silent.
        if (probed.state == CandidateState::Unsearchable && outcome.failure == i) {
            verdict.Add({"active-folder-unsearchable", Severity::Error, probed.candidate.path,
                         "Asking whether this file exists fails (" + probed.error +
                             "); the loader gives up there with XR_ERROR_RUNTIME_FAILURE and looks no further.",
                         "Give the folders on the way back their search permission (chmod a+x)."});
        }
    }
    // With a recorded failure, the error has already been described at its index, so "active-none"
    // is only for a search that simply ran out.
    if (!legacy && !outcome.failure) {
        verdict.Add({"active-none", Severity::Error, "openxr/1/" + std::string(ActiveFileName),
                     "No active runtime file exists in any folder the loader searches, so OpenXR applications find "
                     "no runtime (\"failed to determine active runtime file path for this environment\").",
                     "Make one of the installed runtimes active with \"tolvanectl set <runtime>\"."});
    }
    // This applies only to loaders without arch names. The finding goes to notes, not to the
    // verdict, so it never changes whether the runtime loads.
    if (!outcome.archNames && newer && newer != legacy && (!legacy || TargetOf(*newer) != TargetOf(*legacy))) {
        notes.push_back({"active-arch-file-differs", Severity::Warning, newer->candidate.path,
                         "Loaders from 1.0.29 take this file first, " +
                             (legacy ? "while loader 1.0.20 takes " + Quoted(legacy->candidate.path) +
                                           ": applications get different runtimes by the loader they bring."
                                     : std::string("while loader 1.0.20 does not read it: applications with that loader "
                                                   "find no runtime.")),
                         "Let \"tolvanectl set <runtime>\" write both names, or remove the left-over " +
                             ArchActiveFileName(arch) + "."});
    }
    // A chosen path that exists but is a folder or similar is fatal here, because the loader takes
    // it and does not look further.
    if (legacy && !legacy->regularFile) {
        verdict.Add({"active-not-a-file", Severity::Error, legacy->candidate.path,
                     "The loader takes this path, but it is no regular file (a folder, perhaps); it fails on it and "
                     "does not look further.",
                     "Remove it and make a runtime active with \"tolvanectl set <runtime>\"."});
    }
}

void SortBySeverity(std::vector<Finding>& findings) {
    // Sorts in ascending order of the Severity value. Because the sort is stable, verdict findings
    // stay ahead of notes of equal severity.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
}

// The active runtime as the loader of `loader`'s version finds it in `search`.
XdgDoctorReport DiagnoseActiveRuntime(const XdgEnvironment& env, std::string_view arch, const LoaderVersion& loader,
                                      const ActiveFileSearch& search) {
    XdgDoctorReport report;
    LoaderVerdict verdict;
    std::vector<Finding> notes;
    SharedLibraryFiles files(env);
    const SearchOutcome outcome(search, loader.Rules());
    // This is the same candidate CheckSearch receives as its choice.
    const ProbedCandidate* taken = outcome.choice ? &search.candidates[*outcome.choice] : nullptr;

    // XR_RUNTIME_JSON replaces the whole file search. The active-file checks are skipped, and the
    // variable's value is reported as the active file.
    if (search.runtimeJson) {
        report.activeFile = *search.runtimeJson;
        notes.push_back({"env-runtime-json", Severity::Warning, "XR_RUNTIME_JSON",
                         "XR_RUNTIME_JSON is set to " + Quoted(*search.runtimeJson) +
                             "; applications started from here take that manifest and ignore the active files." +
                             std::string(InitPropertiesNote),
                         "Unset it (unset XR_RUNTIME_JSON) to use the runtime that \"tolvanectl set\" chose."});
        // If the path cannot be resolved, the runtime is left empty.
        report.runtime = ResolvedPath(*search.runtimeJson).value_or("");
        if (!FileExists(*search.runtimeJson)) {
            verdict.Add({"env-runtime-json-missing", Severity::Error, *search.runtimeJson,
                         "XR_RUNTIME_JSON names no file; the loader does not fall back to the active files.",
                         "Unset XR_RUNTIME_JSON or point it at a runtime's manifest."});
        } else {
            CheckXdgManifest(*search.runtimeJson, files, verdict);
        }
    } else {
        CheckSearch(search, outcome, arch, verdict, notes);
        // The manifest is checked only when the chosen path is a regular file and CheckSearch has
        // not already found an error.
        if (const ProbedCandidate* legacy = taken; legacy && legacy->regularFile && verdict.Loads()) {
            report.activeFile = legacy->candidate.path;
            report.runtime = legacy->realPath;
            CheckXdgManifest(legacy->candidate.path, files, verdict);
            // The loader does not look past a file it cannot use; say what it leaves behind.
            if (!verdict.Loads()) {
                // Starting after the chosen index, the loop looks for the first later candidate
                // this loader reads that exists, notes it once, and stops. *outcome.choice is set
                // here because `legacy` is non-null.
                for (size_t i = *outcome.choice + 1; i < search.candidates.size(); ++i) {
                    const ProbedCandidate& later = search.candidates[i];
                    if (!outcome.Reads(later) || later.state != CandidateState::Exists) continue;
                    notes.push_back({"active-no-fall-through", Severity::Info, legacy->candidate.path,
                                     "The loader stops at this file and never reaches " +
                                         Quoted(later.candidate.path) + ", which comes later in its search.",
                                     "Correct or remove this file, or make a runtime active with \"tolvanectl set\"."});
                    break;
                }
            }
        } else if (legacy) {
            report.activeFile = legacy->candidate.path;
            report.runtime = legacy->realPath;
        }
    }
    report.activeRuntimeLoads = verdict.Loads();
    report.findings = verdict.Findings();
    // Notes go after the verdict's findings, so at equal severity the sort below leaves them last.
    for (Finding& note : notes) report.findings.push_back(std::move(note));
    SortBySeverity(report.findings);
    return report;
}

}  // namespace

XdgDoctorReport DiagnoseXdg(const XdgEnvironment& env, std::string_view arch, const LoaderVersion& loader) {
    const ActiveFileSearch search = ProbeActiveFiles(env, arch);
    // The single search result is used both for the report and for the Steam container input
    // below.
    XdgDoctorReport report = DiagnoseActiveRuntime(env, arch, loader, search);

    // Steam's games, with their launch options on top of what this environment gives.
    std::vector<SteamInstall> installs = FindSteamInstalls(env);
    // Games are judged against the active file found above and against whether its runtime loads.
    report.games = JudgeXdgGames(env, arch, installs, report.activeFile, report.activeRuntimeLoads);
    for (const GameReport& game : report.games)
        for (const Finding& finding : game.findings) report.findings.push_back(finding);
    if (!installs.empty()) {
        // When XR_RUNTIME_JSON is set, no candidate is passed. Otherwise the container check gets
        // search.Legacy(), whatever the loader version given.
        const ProbedCandidate* taken = search.runtimeJson ? nullptr : search.Legacy();
        const ContainerInput container = ReadContainerInput(env, std::move(installs), taken ? taken->candidate.path : "",
                                                            taken ? taken->candidate.origin : "");
        for (Finding& finding : CheckSteamContainer(container, report.games)) report.findings.push_back(std::move(finding));
    }
    // This sorts again because game and container findings were appended after the first sort.
    SortBySeverity(report.findings);
    return report;
}

// Probes the files once and diagnoses that search for every loader range. Layer chains are
// attached only when both listings have an entry at the range's index.
std::vector<LoaderGeneration> XdgGenerations(const XdgEnvironment& env, std::string_view arch,
                                             const LayerListing& layers, const LayerListing& secureLayers) {
    std::vector<LoaderGeneration> perRange;
    const std::vector<LoaderRange>& ranges = LoaderRanges();
    const ActiveFileSearch search = ProbeActiveFiles(env, arch);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const XdgDoctorReport runtime = DiagnoseActiveRuntime(env, arch, ranges[i].representative, search);
        std::optional<LayerChains> chains;
        if (i < layers.byRange.size() && i < secureLayers.byRange.size())
            chains = LayerChains{layers.byRange[i].standard, secureLayers.byRange[i].elevated};
        // The first error is what keeps this generation from its runtime.
        const Finding* blocking = nullptr;
        // This depends on the sort placing errors first. A generation that loads, or whose first
        // finding is not an error, gets no blocking finding.
        if (!runtime.activeRuntimeLoads && !runtime.findings.empty() && runtime.findings[0].severity == Severity::Error)
            blocking = &runtime.findings[0];
        LoaderGeneration generation =
            MakeGeneration(ranges[i], runtime.activeRuntimeLoads,
                           runtime.runtime.empty() ? std::nullopt : std::optional<std::string>(runtime.runtime), chains,
                           blocking);
        if (!runtime.activeFile.empty()) generation.activeFile = runtime.activeFile;
        // The runtime's manifest name is read only for generations whose runtime loads.
        if (generation.runtimeLoads) generation.runtimeName = ReadRuntimeManifest(runtime.runtime).name;
        perRange.push_back(std::move(generation));
    }
    return MergeGenerations(perRange);
}

std::optional<SystemLoader> FindSystemLoader(const XdgEnvironment& env) {
    // Works on a copy with libraryPath cleared, so the lookup sees only the system's own library
    // folders.
    XdgEnvironment system = env;
    system.libraryPath.reset();
    SharedLibraryFiles files(system);
    const std::optional<LibraryFound> found = files.Find("libopenxr_loader.so.1", Requester{});
    if (!found) return std::nullopt;
    SystemLoader loader;
    loader.path = found->path;
    // The version comes from the resolved file's name. A link named libopenxr_loader.so.1 is
    // therefore judged by the name of the file it points to.
    loader.file = ResolvedPath(found->path).value_or(found->path);
    loader.version = LoaderVersionOfFileName(FileNameOf(loader.file));
    return loader;
}
