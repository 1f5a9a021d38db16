/*
 * Defines Windows's set command, which writes ActiveRuntime in one or both registry views. The run
 * lambda reads the listings of the views --arch names, x64 by default, and plans one write per
 * view with PlanSet. It performs the writes WritesOf derives from that plan and prints SetReport
 * of the same plan.
 */
#include "ctl/set_command_win.hpp"

#include "catalogue/runtimes/activation.hpp"
#include "ctl/arch.hpp"
#include "ctl/registry_reading_win.hpp"
#include "ctl/set_plan.hpp"

CommandSpec SetCommand() {
    CommandSpec command;
    command.name = "set";
    command.operand = "<runtime>";
    command.minOperands = 1;
    command.maxOperands = 1;
    command.summary = "make a runtime the active one";
    command.description =
        "Writes the runtime's manifest path into \"ActiveRuntime\" (REG_EXPAND_SZ), as\n"
        "Tolvane.exe does. <runtime> is an index as list shows it, a registered manifest\n"
        "path, or a display name: an exact one (letter case ignored) wins, else the one\n"
        "name that contains the text. With --arch both, the entry of the same display\n"
        "name is set in the x86 view too; unless both views have it, nothing is written.";
    command.options = {
        {archOption, "x64 (64-bit applications, the default), x86 or both"},
        {{"--force", ""}, "set it even when its manifest or library is missing"},
    };
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage), General(ExitCode::NoSuchRuntime),
                        General(ExitCode::AccessDenied), General(ExitCode::NotUsable)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::vector<RuntimeListing> listings =
            ReadListings(ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64)));
        const std::vector<PlannedWrite> plan = PlanSet(listings, parsed.operands.front(), parsed.Has("--force"));
        // Writing comes only after PlanSet has returned, so a missing counterpart or an unusable
        // entry in either view throws before either view is touched.
        WriteActiveRuntimes(WritesOf(plan));
        out.Write(SetReport(plan));
        return ExitCode::Done;
    };
    return command;
}
