/*
 * Derives the exit code of `status` from each view's active entry, and assembles the table of exit
 * codes that its --help shows.
 */
#include "ctl/plans/status_verdict.hpp"

#include <algorithm>

ExitCode StatusVerdict(std::span<const RuntimeListing> listings) {
    ExitCode verdict = ExitCode::Done;
    for (const RuntimeListing& listing : listings) {
        const ListedRuntime* entry = ActiveEntry(listing);
        // Returns at once, so a view with no active entry gives NoSuchRuntime even when an earlier
        // view had already set NotUsable.
        if (entry == nullptr) return ExitCode::NoSuchRuntime;
        if (!entry->Loadable()) verdict = ExitCode::NotUsable;
    }
    return verdict;
}

std::vector<ExitCodeMeaning> StatusExitCodes(std::vector<ExitCodeMeaning> failures) {
    std::vector<ExitCodeMeaning> codes = std::move(failures);
    codes.push_back({ExitCode::Done, "every view's active runtime is usable and the loader loads it"});
    codes.push_back({ExitCode::NoSuchRuntime, "a view has no active runtime, or one not listed"});
    codes.push_back({ExitCode::NotUsable, "an active runtime is not usable, or the loader rejects it"});
    // A stable sort by code keeps the given `failures` ahead of the status meanings that share
    // their code.
    std::stable_sort(codes.begin(), codes.end(), [](const ExitCodeMeaning& a, const ExitCodeMeaning& b) { return a.code < b.code; });
    return codes;
}
