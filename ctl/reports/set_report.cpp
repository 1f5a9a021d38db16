/*
 * Turns a planned set of writes into set's confirmation: one line per planned view, naming the
 * entry by display name and manifest path, or by the path alone, each passed through VisibleText.
 */
#include "ctl/reports/set_report.hpp"

#include "ctl/views/arch.hpp"
#include "platform/base/text.hpp"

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
