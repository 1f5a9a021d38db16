/*
 * Defines Linux's run command, which replaces the tolvanectl process with the program after
 * setting the OpenXR loader's variables. Run finds the program, picks a runtime from the XDG
 * listing and refuses an unusable one without --force, checks any --layer names, sets the
 * variables LaunchEnvironment returns, warns about set-id programs and then execs. It never
 * returns, so every failure leaves by exception.
 */
#include "catalogue/layers/input.hpp"
#include "catalogue/loader/launch_environment.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/layer_choice.hpp"
#include "ctl/run_plan.hpp"
#include "ctl/runtime_choice.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/program_exec_linux.hpp"
#include "platform/os/standard_stream_linux.hpp"

namespace {

// Layers in XR_ENABLE_API_LAYERS are joined with ':' here, where Windows's run uses ';'.
constexpr char layerSeparator = ':';

[[noreturn]] void Run(const ParsedOptions& parsed) {
    RefuseArch(parsed);
    const RunOperands operands = SplitRunOperands(parsed);
    const std::vector<std::string>& command = operands.command;
    const std::string& program = command.front();
    const std::optional<std::string> path = FindProgram(program);
    if (!path) throw Exception("cannot find the program \"" + program + "\"");

    const XdgListing machine = ListXdgRuntimes(ReadXdgEnvironment(), LoaderArchName());
    const ListedRuntime& entry = ChooseRuntime(machine.listing, operands.runtime);
    RequireUsable(entry, RegistryView::Machine, parsed.Has("--force"));

    const bool selfSetId = RunsSetId();
    const std::string bit = SetIdBit(*path);
    const std::vector<std::string> layers = parsed.Values(layerOption.name);
    if (!layers.empty()) {
        // If either this process or the program is set-id, the layer listing is read, and its
        // explicit layers taken, in the secure form.
        const bool secure = selfSetId || !bit.empty();
        RequireExplicitLayers(layers, ExplicitLayersOf(ReadXdgLayerListing(secure), secure), RegistryView::Machine);
    }

    // The current XR_ENABLE_API_LAYERS, if set, goes to LaunchEnvironment with the --layer names;
    // unset passes nullopt, not an empty string.
    const char* enabled = std::getenv(std::string(enableApiLayersVariable).c_str());
    for (const EnvironmentSetting& setting :
         LaunchEnvironment(entry.manifestPath, layers, enabled ? std::optional<std::string>(enabled) : std::nullopt, layerSeparator))
        SetProcessVariable(setting.name, setting.value);

    const std::string warnings = SetIdWarnings(program, selfSetId, bit);
    if (!warnings.empty()) StandardStream::Error().Write(warnings);
    // tolvanectl becomes the program: signals reach it directly, its exit status is the one seen.
    ExecProgram(*path, command);
}

}  // namespace

CommandSpec RunCommand() {
    CommandSpec command = RunCommandRow();
    command.description =
        "Becomes the program with XR_RUNTIME_JSON naming the runtime (found as set finds\n"
        "it) and --layer in XR_ENABLE_API_LAYERS; nothing is written, all else (the\n"
        "arguments, folder, terminal, signals) passes unchanged, and the exit status is\n"
        "the program's. A setuid or setgid program ignores XR_RUNTIME_JSON: run warns.\n"
        "Steam:  tolvanectl run \"Monado\" -- %command%";
    command.options = {
        {layerOption, "an explicit API layer to enable by its name; may be repeated"},
        {{"--force", ""}, "start it even when the runtime is not usable"},
        {archRefusedOption, "means nothing on Linux, and is refused"},
    };
    command.exitCodes = {{ExitCode::SystemFailure, "system failure, or the program cannot be found or started"},
                         General(ExitCode::Usage),
                         {ExitCode::NoSuchRuntime, "no such runtime or layer, or more than one"},
                         General(ExitCode::NotUsable)};
    // No return statement is needed because Run is [[noreturn]]: it either execs or throws.
    command.run = [](const ParsedOptions& parsed, TextSink&) -> ExitCode { Run(parsed); };
    return command;
}
