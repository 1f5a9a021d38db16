/*
 * Builds the plan for `set`. It resolves the runtime in the first view and its counterpart in each
 * later view, checks usability only once all views are resolved, and turns the plan into the
 * values to write.
 */
#include "ctl/plans/set_plan.hpp"

#include "ctl/plans/runtime_choice.hpp"

std::vector<PlannedWrite> PlanSet(const std::vector<RuntimeListing>& listings, std::string_view runtime, bool force) {
    std::vector<PlannedWrite> plan;
    for (const RuntimeListing& listing : listings) {
        const ListedRuntime& entry =
            plan.empty() ? ChooseRuntime(listing, runtime) : CounterpartIn(listing, *plan.front().entry);
        plan.push_back({listing.view, &entry});
    }
    // A separate pass, so a view without a counterpart is reported before any usability refusal.
    for (const PlannedWrite& write : plan) RequireUsable(*write.entry, write.view, force);
    return plan;
}

std::vector<ActiveRuntimeWrite> WritesOf(const std::vector<PlannedWrite>& plan) {
    std::vector<ActiveRuntimeWrite> writes;
    for (const PlannedWrite& write : plan) writes.push_back({write.view, write.entry->manifestPath});
    return writes;
}
