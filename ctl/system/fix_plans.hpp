#pragma once
// The repairs the doctor's findings offer, on each system: for each finding that has a fix
// (Finding::fix), the writes that carry it out. Windows: the stale AvailableRuntimes values of
// the views chosen; Linux: the dangling active links. The fix command's text and checks are
// written once, over these.

#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"
#include "catalogue/loader/finding.hpp"
#include "ctl/cli/command.hpp"

struct FixPlan {
    std::string view;   // "x64", "x86", or the machine's arch on Linux
    Finding finding;
    std::vector<PlaceWrite> writes;
};

// The options that choose where to look (--arch on Windows, refused on Linux).
std::vector<CommandOption> FixOptions();

// Every finding of the doctor's now that has a fix, with its writes, in the doctor's order.
std::vector<FixPlan> PlanFixes(const ParsedOptions& parsed);
