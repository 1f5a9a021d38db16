#pragma once
// Writing the active runtime. Windows: "ActiveRuntime" of each view, all or nothing. Linux: the
// active files of the user's folder or, with --system, the system's, each a link to the manifest.

#include <string>
#include <vector>

#include "ctl/plans/set_plan.hpp"
#include "ctl/views/runtime_view.hpp"
#include "platform/base/option_parser.hpp"

// Makes each entry of `plan` (chosen in `views`) the active runtime of its view, and returns the
// lines the system has to add to SetReport's: none on Windows; on Linux each link written, each
// regular file kept, and what still wins over the folder written in the loader's order. Raises
// what writing raises (access denied: exit code 4), before anything is written where it can.
std::string MakeActive(const std::vector<RuntimeView>& views, const std::vector<PlannedWrite>& plan,
                       const ParsedOptions& parsed);
