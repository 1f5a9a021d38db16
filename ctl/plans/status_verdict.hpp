#pragma once
// What `tolvanectl status` ends with, as `systemctl is-active` answers for a unit: 0 when every
// view it reports has an active runtime that the OpenXR loader of that view loads, so that a
// script can ask "will applications get a runtime?" by the exit code alone.

#include <span>
#include <vector>

#include "catalogue/runtimes/listing.hpp"
#include "ctl/cli/exit_code.hpp"

// Done when each listing's active entry is usable and its loader loads it; NoSuchRuntime when
// a view has no active runtime, or one that names no runtime of its listing; NotUsable when a
// view's active runtime is not usable or its loader would not load it. NoSuchRuntime wins
// over NotUsable.
ExitCode StatusVerdict(std::span<const RuntimeListing> listings);

// The codes status ends with, in its own words, for its --help: its verdicts and the
// `failures` it can end with, by their numbers.
std::vector<ExitCodeMeaning> StatusExitCodes(std::vector<ExitCodeMeaning> failures);
