/*
 * Turns a DoctorInput into a DoctorReport by diagnosing each registry view on its own and then
 * gathering the findings that concern both views into the general list. A view's findings cover
 * its active runtime, its registered entries and its layers, plus a verdict for each generation of
 * the loader. DiagnoseView judges the active runtime with the input's own loader context.
 * Generations repeats that check once per loader range, using the range's representative loader,
 * and merges equal verdicts. AddGenerations has to run after the view's other findings are in,
 * because it recomputes activeRuntimeLoads and sorts again.
 */
#include "catalogue/doctor/doctor.hpp"

#include <algorithm>

#include "catalogue/runtimes/active_check.hpp"
#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/entries_check.hpp"

namespace {

// Stable, so findings of one severity keep the order in which they were added; the order between
// severities follows the enum's values.
void SortBySeverity(std::vector<Finding>& findings) {
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
}

// The context is copied for each range and only its loader is replaced, so each generation is
// judged by its own loader's rules against the same registry data. Layer chains are attached only
// when a listing exists and has an entry at this range's index; otherwise the generation's chains
// stay nullopt.
std::vector<LoaderGeneration> Generations(const ViewInput& input, const LayerListing* layers) {
    std::vector<LoaderGeneration> perRange;
    const std::vector<LoaderRange>& ranges = LoaderRanges();
    for (size_t i = 0; i < ranges.size(); ++i) {
        LoaderContext context = input.context;
        context.loader = ranges[i].representative;
        const ActiveRuntimeVerdict active = CheckActiveRuntime(input.registration.active, input.expandedActive, context);
        LoaderGeneration generation =
            MakeGeneration(ranges[i], active.verdict.Loads(), active.taken,
                           layers && i < layers->byRange.size() ? std::optional<LayerChains>(layers->byRange[i]) : std::nullopt,
                           active.verdict.FirstBlocking());
        // The display name is read from the manifest only when the runtime itself loads; a failing
        // chain does not stop this.
        if (generation.runtimeLoads) generation.runtimeName = ReadRuntimeManifest(active.manifestPath).name;
        perRange.push_back(std::move(generation));
    }
    // Consecutive ranges with equal verdicts collapse, so a view whose loaders all agree ends with
    // a single generation.
    return MergeGenerations(perRange);
}

struct ViewOutcome {
    ViewReport report;
    std::string activeName;  // the active runtime's display name as Tolvane reads it, when it loads
};

// A registry error replaces every other finding of the view. The report then carries only
// "registry-unreadable", activeRuntimeLoads stays false and activeName stays empty, which keeps
// this view out of the "views-differ" comparison.
ViewOutcome DiagnoseView(const ViewInput& input) {
    ViewOutcome outcome;
    ViewReport& report = outcome.report;
    report.view = input.context.view;
    if (!input.registryError.empty()) {
        report.findings.push_back({"registry-unreadable", Severity::Error, ActiveRuntimeSubject(report.view),
                                   "Reading the OpenXR keys of this view failed: " + input.registryError + ".",
                                   "Check the keys' permissions in regedit, or reinstall a runtime."});
        return outcome;
    }

    const ActiveRuntimeVerdict active = CheckActiveRuntime(input.registration.active, input.expandedActive, input.context);
    report.activeRuntimeLoads = active.verdict.Loads();
    report.findings = active.verdict.Findings();
    // What keeps the active runtime from loading is an error, even a warning's kind of fault (a
    // path that only newer loaders read); a view with nothing active keeps its own severity.
    if (const Finding* blocking = active.verdict.FirstBlocking(); blocking && blocking->id != "active-absent")
        report.findings[static_cast<size_t>(blocking - active.verdict.Findings().data())].severity = Severity::Error;
    for (Finding& finding : CheckRegisteredEntries(input.registration, input.context))
        report.findings.push_back(std::move(finding));

    const auto absent = [](const Finding& finding) { return finding.id == "active-absent"; };
    // Counts only entries with a non-empty name. For example, two such entries and nothing active
    // give "2 runtimes are registered for 32-bit applications, but none is active for them."
    if (report.view == RegistryView::Bits32 && std::any_of(report.findings.begin(), report.findings.end(), absent)) {
        size_t registered = 0;
        for (const RegisteredManifest& entry : input.registration.available.entries) registered += !entry.name.empty();
        if (registered > 0) {
            report.findings.push_back({"x86-registered-none-active", Severity::Warning,
                                       ActiveRuntimeSubject(report.view),
                                       std::to_string(registered) +
                                           (registered == 1 ? " runtime is" : " runtimes are") +
                                           " registered for 32-bit applications, but none is active for them.",
                                       "Make one active: \"tolvanectl set <runtime> --arch x86\"."});
        }
    }
    if (active.verdict.Loads()) outcome.activeName = ReadRuntimeManifest(active.manifestPath).name;
    SortBySeverity(report.findings);
    return outcome;
}

}  // namespace

// True when the general list or any view holds an Error; an empty report holds none.
bool DoctorReport::HasError() const {
    const auto error = [](const Finding& finding) { return finding.severity == Severity::Error; };
    if (std::any_of(general.begin(), general.end(), error)) return true;
    return std::any_of(views.begin(), views.end(), [&](const ViewReport& view) {
        return std::any_of(view.findings.begin(), view.findings.end(), error);
    });
}

void AddGenerations(ViewReport& view, std::vector<LoaderGeneration> loaders, const std::string& subject,
                    const std::string& advice) {
    view.loaders = std::move(loaders);
    // All_of over an empty vector is true, but Diagnose always passes at least one generation.
    view.activeRuntimeLoads = std::all_of(view.loaders.begin(), view.loaders.end(),
                                          [](const LoaderGeneration& g) { return g.activeRuntimeLoads; });
    if (std::optional<Finding> differ = GenerationsDiffer(view.loaders, subject, advice))
        view.findings.push_back(std::move(*differ));
    SortBySeverity(view.findings);
}

DoctorReport Diagnose(const DoctorInput& input) {
    DoctorReport report;
    std::vector<std::string> activeNames;
    for (size_t i = 0; i < input.views.size(); ++i) {
        ViewOutcome outcome = DiagnoseView(input.views[i]);
        ViewReport& view = outcome.report;
        if (i < input.layers.size()) {
            for (Finding& finding : CheckLayers(input.layers[i], input.layerVariables))
                view.findings.push_back(std::move(finding));
        }
        // A view whose registry could not be read keeps one default generation, whose
        // activeRuntimeLoads is false. The view's verdict therefore stays false, and because there
        // is a single element no "loaders-differ" is added.
        std::vector<LoaderGeneration> loaders(1);
        if (input.views[i].registryError.empty())
            loaders = Generations(input.views[i], i < input.layers.size() ? &input.layers[i] : nullptr);
        AddGenerations(view, std::move(loaders), ActiveRuntimeSubject(view.view),
                       "Make the runtime active again with \"tolvanectl set <runtime>\", which stores one path every "
                       "loader reads.");
        // Kept index-aligned with report.views; an empty name means that view's active runtime
        // does not load.
        activeNames.push_back(outcome.activeName);
        report.views.push_back(std::move(outcome.report));
    }
    report.general = CheckEnvironment(input.environment);
    for (const GameReport& game : input.games)
        for (const Finding& finding : game.findings) report.general.push_back(finding);

    // Only runtimes that both loaders would load can be compared by name.
    if (report.views.size() == 2 && !activeNames[0].empty() && !activeNames[1].empty() &&
        activeNames[0] != activeNames[1]) {
        // For example, two views loading runtimes named "A" and "B" give one Info finding naming
        // each view's architecture and its runtime.
        report.general.push_back({"views-differ", Severity::Info, "ActiveRuntime (x64 and x86 views)",
                                  std::string(ViewArch(report.views[0].view)) + " applications get \"" + activeNames[0] +
                                      "\", " + ViewArch(report.views[1].view) + " applications get \"" +
                                      activeNames[1] + "\".",
                                  "Choose the same runtime for both with \"tolvanectl set <runtime> --arch both\"."});
    }
    // Sorted after the games' findings are appended, so they take their place by severity among
    // the environment's.
    SortBySeverity(report.general);
    return report;
}
