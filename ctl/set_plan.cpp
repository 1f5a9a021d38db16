/*
 * Plans, converts and reports set's ActiveRuntime writes. PlanSet chooses the entry in the first
 * listing from the operand and, in each later listing, the counterpart of that first entry. The
 * plan holds addresses of the entries these lookups return, so the listings must outlive the plan
 * that WritesOf and SetReport read.
 */
#include "ctl/set_plan.hpp"

#include "ctl/arch.hpp"
#include "ctl/runtime_choice.hpp"
#include "platform/base/text.hpp"

std::vector<PlannedWrite> PlanSet(const std::vector<RuntimeListing>& listings, std::string_view runtime, bool force) {
    std::vector<PlannedWrite> plan;
    for (const RuntimeListing& listing : listings) {
        const ListedRuntime& entry =
            plan.empty() ? ChooseRuntime(listing, runtime) : CounterpartIn(listing, *plan.front().entry);
        plan.push_back({listing.view, &entry});
    }
    // Usability is checked only once every view has its entry, so a missing counterpart is
    // reported before an unusable entry.
    for (const PlannedWrite& write : plan) RequireUsable(*write.entry, write.view, force);
    return plan;
}

std::vector<ActiveRuntimeWrite> WritesOf(const std::vector<PlannedWrite>& plan) {
    std::vector<ActiveRuntimeWrite> writes;
    for (const PlannedWrite& write : plan) writes.push_back({write.view, write.entry->manifestPath});
    return writes;
}

std::string SetReport(const std::vector<PlannedWrite>& plan) {
    std::string text;
    for (const PlannedWrite& write : plan) {
        text += ArchName(write.view);
        text += ": ";
        if (const std::optional<std::string> name = write.entry->DisplayName()) {
            text += VisibleText(*name) + " is active (" + VisibleText(write.entry->manifestPath) + ")\n";
        } else {
            text += VisibleText(write.entry->manifestPath) + " is active\n";
        }
    }
    return text;
}
