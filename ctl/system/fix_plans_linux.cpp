/*
 * Refuses --arch, then turns each Linux doctor finding that carries a fix into a plan that removes
 * a dangling active link.
 */
#include "ctl/system/fix_plans.hpp"

#include "catalogue/doctor/xdg_doctor.hpp"
#include "catalogue/journal/place_state.hpp"
#include "ctl/system/options_linux.hpp"
#include "catalogue/loader/xdg_search.hpp"

std::vector<CommandOption> FixOptions() { return {{archRefusedOption, "means nothing on Linux, and is refused"}}; }

std::vector<FixPlan> PlanFixes(const ParsedOptions& parsed) {
    RefuseArch(parsed);
    const XdgDoctorReport report = DiagnoseXdg(ReadXdgEnvironment(), LoaderArchName());
    std::vector<FixPlan> plans;
    for (const Finding& finding : report.findings) {
        if (finding.fix.empty()) continue;
        FixPlan plan{std::string(LoaderArchName()), finding, {}};
        // Only a link is removed, never a file: what the user or a vendor wrote stays.
        const Place place = FilePlace(finding.subject);
        // The place is read again, so a plan is made only when the subject is still a link at
        // planning time; a plain file under that name gets no write and is dropped.
        if (finding.id == "active-dangling-link" && ReadPlaceState(place).kind == StateKind::Link)
            plan.writes.push_back({place, PlaceState{}});
        if (!plan.writes.empty()) plans.push_back(std::move(plan));
    }
    return plans;
}
