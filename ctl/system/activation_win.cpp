/*
 * Writes the plan to each view's registry value and returns no report lines.
 */
#include "ctl/system/activation.hpp"

#include "catalogue/runtimes/activation.hpp"

std::string MakeActive(const std::vector<RuntimeView>&, const std::vector<PlannedWrite>& plan, const ParsedOptions&) {
    WriteActiveRuntimes(WritesOf(plan));
    return "";
}
