/*
 * Defines the fix command. PlanFixes gives the repairs the doctor offers now, the operands narrow
 * them to the ids named, and the run lists each place's state now and after. Unless --dry-run is
 * given, all writes go to ApplyChange as one journal change. The text is written only after that
 * returns, so nothing reaches out if it throws.
 */
#include <algorithm>

#include "catalogue/journal/journal_session.hpp"
#include "catalogue/journal/place_state.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/system/fix_plans.hpp"
#include "ctl/commands/write_commands.hpp"

CommandSpec FixCommand() {
    CommandSpec command;
    command.name = "fix";
    command.operand = "[<finding-id>...]";
    command.maxOperands = 64;
    command.summary = "carry out the doctor's repairs, recorded for undo";
    command.description =
        "Makes the repairs that the doctor's findings offer (the doctor names them:\n"
        "\"tolvanectl fix <id>\"), all of them or those of the ids given: a stale\n"
        "AvailableRuntimes value whose manifest is gone removed (Windows), a layer's\n"
        "HKCU value removed where HKLM registers it too, a dangling active link\n"
        "removed (Linux). Shows the plan first; with --dry-run writes nothing. Never\n"
        "deletes a file, nor the last registration of a manifest that exists. All of\n"
        "it is one change in the journal: tolvanectl undo takes it back.";
    command.options = FixOptions();
    command.options.push_back({{"--dry-run", ""}, "show the plan and write nothing"});
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         {ExitCode::NoSuchRuntime, "no finding of that id has a repair here"},
                         General(ExitCode::AccessDenied)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        std::vector<FixPlan> plans = PlanFixes(parsed);
        // Every id is checked before anything is filtered or written. "fix a b" with no repair for
        // b fails with exit code 3, even if a has a repair.
        for (const std::string& id : parsed.operands)
            if (std::none_of(plans.begin(), plans.end(), [&](const FixPlan& plan) { return plan.finding.id == id; }))
                throw ECommandFailure(ExitCode::NoSuchRuntime, "no finding " + id + " has a repair to make now");
        // With no operands every plan stays. Otherwise each plan whose finding id was not named is
        // dropped.
        if (!parsed.operands.empty())
            std::erase_if(plans, [&](const FixPlan& plan) {
                return std::find(parsed.operands.begin(), parsed.operands.end(), plan.finding.id) == parsed.operands.end();
            });
        if (plans.empty()) {
            out.Write("nothing to fix: no finding has a repair\n");
            return ExitCode::Done;
        }
        std::string text = "plan:\n";
        std::vector<PlaceWrite> writes;
        for (const FixPlan& plan : plans) {
            text += "  " + plan.view + "  " + plan.finding.id + "  " + plan.finding.subject + ": " + plan.finding.fix + "\n";
            for (const PlaceWrite& write : plan.writes) {
                // HKCU has no views: the same value found from both is written once.
                if (std::any_of(writes.begin(), writes.end(), [&](const PlaceWrite& w) { return w.place == write.place; }))
                    continue;
                // Reads the place's state while planning, so the plan shows what each place holds
                // now against what it will hold.
                text += "    " + PlaceName(write.place) + ": " + StateText(ReadPlaceState(write.place)) + " -> " +
                        StateText(write.after) + "\n";
                writes.push_back(write);
            }
        }
        // A dry run returns before ApplyChange, so it writes no place and records no change.
        if (parsed.Has("--dry-run")) {
            out.Write(text + "dry run: nothing written\n");
            return ExitCode::Done;
        }
        const Change made = ApplyChange(writes);
        // Counts plans, not writes: two findings that share one place still count as two fixed.
        text += "fixed " + std::to_string(plans.size()) + (plans.size() == 1 ? " finding" : " findings");
        // A change number of 0 gets no undo hint.
        text += made.number ? " as change " + std::to_string(made.number) + "; tolvanectl undo takes it back\n" : "\n";
        out.Write(text);
        return ExitCode::Done;
    };
    return command;
}
