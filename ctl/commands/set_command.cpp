/*
 * Builds the set command. It reads the runtime views, resolves the operand to a manifest with
 * NamedManifest, plans the writes with PlanSet (where --force lets a missing manifest or library
 * through), and applies them with MakeActive. It then prints the plan's report followed by the
 * text MakeActive returns.
 */
#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/plans/set_plan.hpp"
#include "ctl/reports/set_report.hpp"
#include "ctl/system/activation.hpp"
#include "ctl/system/views.hpp"

CommandSpec SetCommand() {
    const SystemRow system = SetRow();
    CommandSpec command = RowOf("set", system);
    command.operand = "<runtime>";
    command.minOperands = 1;
    command.maxOperands = 1;
    command.options = Options({system.where, {{{"--force", ""}, "set it even when its manifest or library is missing"}}});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // The views are read once and shared by NamedManifest, ListingsOf and MakeActive, so all
        // three work from the same reading.
        std::vector<RuntimeView> views = ReadRuntimeViews(ChosenViews(parsed, ArchChoice::X64));
        const std::string runtime = NamedManifest(views, parsed.operands.front());
        const std::vector<RuntimeListing> listings = ListingsOf(views);
        const std::vector<PlannedWrite> plan = PlanSet(listings, runtime, parsed.Has("--force"));
        const std::string written = MakeActive(views, plan, parsed);
        out.Write(SetReport(plan) + written);
        return ExitCode::Done;
    };
    return command;
}
