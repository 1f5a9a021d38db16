/*
 * Builds the status command, which prints the runtime views for both architectures as a table or
 * as JSON, and returns StatusVerdict over their listings as its exit code instead of Done.
 */
#include <algorithm>

#include "ctl/cli/output_width.hpp"
#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/plans/status_verdict.hpp"
#include "ctl/reports/status_report.hpp"
#include "ctl/system/views.hpp"

CommandSpec StatusCommand() {
    const SystemRow system = StatusRow();
    CommandSpec command = RowOf("status", system);
    // Its verdicts in its own words, beside the failures the system's row names.
    std::vector<ExitCodeMeaning> failures = command.exitCodes;
    // The erase-remove step drops every entry whose code is Done and keeps the other failure codes
    // in their order.
    failures.erase(std::remove_if(failures.begin(), failures.end(),
                                  [](const ExitCodeMeaning& meaning) { return meaning.code == ExitCode::Done; }),
                   failures.end());
    command.exitCodes = StatusExitCodes(std::move(failures));
    command.options = Options({system.where, {JsonOption("the table"), {wideOption, wideHelp}}});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::vector<RuntimeView> views = ReadRuntimeViews(ChosenViews(parsed, ArchChoice::Both));
        out.Write(parsed.Has("--json") ? StatusJson(views) : StatusTable(views, OutputWidth(parsed, out)));
        // The returned code depends only on the listings, not on whether the table or JSON was
        // written.
        return StatusVerdict(ListingsOf(views));
    };
    return command;
}
