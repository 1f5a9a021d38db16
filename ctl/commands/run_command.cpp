/*
 * Builds the run command, which starts a program with a chosen runtime. Run finds the program and
 * its view, then picks the runtime from that view's listing. It checks that the runtime is usable
 * unless --force is given, and checks any named layers against the program's own layers. It then
 * sets the launch environment from the manifest path and layers, and starts the program, whose
 * result becomes the exit code.
 */
#include <cstdint>

#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/plans/layer_choice.hpp"
#include "ctl/plans/run_plan.hpp"
#include "ctl/plans/runtime_choice.hpp"
#include "ctl/system/layers.hpp"
#include "ctl/system/program.hpp"
#include "ctl/system/views.hpp"

namespace {

ExitCode Run(const ParsedOptions& parsed) {
    const RunOperands operands = SplitRunOperands(parsed);
    const ProgramToRun program = FindProgramToRun(operands.command, parsed);
    const std::vector<RuntimeListing> listings = ListingsOf(ReadRuntimeViews({program.view}));
    // ReadRuntimeViews is given exactly one view here, so front() is that program's listing.
    const ListedRuntime& entry = ChooseRuntime(listings.front(), operands.runtime);
    RequireUsable(entry, program.view, parsed.Has("--force"));
    const std::vector<std::string> layers = parsed.Values(layerOption.name);
    if (!layers.empty()) RequireExplicitLayers(layers, ProgramLayers(program.view, program.secure), program.view);
    SetLaunchEnvironment(entry.manifestPath, layers);
    return StartProgram(program);
}

}  // namespace

CommandSpec RunCommand() {
    const SystemRow system = RunRow();
    CommandSpec command = RowOf("run", system);
    command.operand = "<runtime> -- <program> [<arguments>...]";
    command.minOperands = 2;
    // The program's own arguments follow "--" without limit, so SIZE_MAX lifts the cap on
    // operands.
    command.maxOperands = SIZE_MAX;
    command.options =
        Options({{{layerOption, "an explicit API layer to enable by its name; may be repeated"}}, system.where,
                 {{{"--force", ""}, "start it even when the runtime is not usable"}}});
    command.run = [](const ParsedOptions& parsed, TextSink&) { return Run(parsed); };
    return command;
}
