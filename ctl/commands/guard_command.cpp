/*
 * Builds the guard command, which reads runtime listings from the views ChosenViews picks from the
 * options and ArchChoice::X64, chooses what to guard with ChooseGuardTargets from an optional
 * runtime operand, and hands that to KeepActive together with the options and the output sink.
 */
#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/plans/guard_targets.hpp"
#include "ctl/system/guard.hpp"
#include "ctl/system/views.hpp"
#include "platform/base/errors.hpp"

CommandSpec GuardCommand() {
    const SystemRow system = GuardRow();
    CommandSpec command = RowOf("guard", system);
    command.operand = "[<runtime>]";
    command.maxOperands = 1;
    command.options = Options({system.where, system.more});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::optional<std::string> runtime =
            parsed.operands.empty() ? std::nullopt : std::optional<std::string>(parsed.operands.front());
        const bool once = parsed.Has("--once");
        // Without a runtime operand the runtime active now is kept already, so pairing --once with
        // no runtime is a usage error rather than a run.
        if (once && !runtime)
            throw EUsageError("--once needs <runtime>: the runtime active now is kept already; see 'tolvanectl guard --help'");
        const std::vector<RuntimeListing> listings = ListingsOf(ReadRuntimeViews(ChosenViews(parsed, ArchChoice::X64)));
        // --force only reaches ChooseGuardTargets, while once and the parsed options go on to
        // KeepActive.
        KeepActive(ChooseGuardTargets(listings, runtime, parsed.Has("--force")), once, parsed, out);
        return ExitCode::Done;
    };
    return command;
}
