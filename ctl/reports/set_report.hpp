#pragma once
// What `tolvanectl set` says once it has written.

#include <string>
#include <vector>

#include "ctl/plans/set_plan.hpp"

// One line per view written: "x64: SteamVR is active (C:\\Steam\\steamxr.json)", or only the
// path for an entry without a display name.
std::string SetReport(const std::vector<PlannedWrite>& plan);
