/*
 * Plans the Windows fixes by running the doctor over the chosen views and collecting, for each
 * finding with a fix, the registry values to clear. Stale runtimes are cleared from HKLM's
 * AvailableRuntimes under their registered names. Layers registered twice are cleared from
 * whichever HKCU layer key holds them. Findings that lead to no write are dropped.
 */
#include "ctl/system/fix_plans.hpp"

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/doctor/input.hpp"
#include "catalogue/journal/place_state.hpp"
#include "catalogue/layers/registration.hpp"
#include "catalogue/loader/registry_keys.hpp"
#include "ctl/views/arch.hpp"
#include "ctl/system/views.hpp"

std::vector<CommandOption> FixOptions() {
    return {{archOption, "x64 (64-bit applications), x86, or both (the default)"}};
}

std::vector<FixPlan> PlanFixes(const ParsedOptions& parsed) {
    const std::vector<RegistryView> views = ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::Both));
    const DoctorReport report = Diagnose(ReadDoctorInput(views));
    const std::vector<RuntimeListing> listings = ListingsOf(ReadRuntimeViews(views));
    std::vector<FixPlan> plans;
    // Indexing listings by v requires the report and the listings to have one entry per view, in
    // the same order as views.
    for (size_t v = 0; v < report.views.size(); ++v) {
        for (const Finding& finding : report.views[v].findings) {
            if (finding.fix.empty()) continue;
            FixPlan plan{std::string(ArchName(report.views[v].view)), finding, {}};
            // A stale entry: its value, by the exact name it is registered under.
            if (finding.id == "entry-stale")
                for (const ListedRuntime& entry : listings[v].runtimes)
                    if (entry.manifestPath == finding.subject && entry.reading.state == ManifestState::ManifestMissing)
                        plan.writes.push_back(
                            {RegistryPlace("HKLM", listings[v].view, AvailableRuntimesKey, entry.registeredName), PlaceState{}});
            // A layer registered again under HKCU: its value there, in the key that holds it.
            if (finding.id == "layer-registered-twice")
                for (const LayerKind kind : {LayerKind::Implicit, LayerKind::Explicit}) {
                    const Place place = RegistryPlace("HKCU", listings[v].view, LayersKey(kind), finding.subject);
                    // Only a key that actually holds the name as a value gets a write, so a layer
                    // found under one kind is not written under the other.
                    if (ReadPlaceState(place).kind == StateKind::Value) plan.writes.push_back({place, PlaceState{}});
                }
            if (!plan.writes.empty()) plans.push_back(std::move(plan));
        }
    }
    return plans;
}
