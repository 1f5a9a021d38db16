/*
 * Defines Windows's run command, which starts the program as a child with the OpenXR loader's
 * variables set and ends with its exit code. Run reads the program's PE image to choose the
 * registry view, or takes --arch, picks a runtime from that view and refuses an unusable one
 * without --force, checks the layers, sets the variables, and warns from elevation and the
 * manifest's requested execution level. It then starts the program, sharing or releasing the
 * console.
 */
#include "ctl/run_command_win.hpp"

#include <windows.h>

#include "catalogue/layers/input.hpp"
#include "catalogue/loader/launch_environment.hpp"
#include "ctl/command_failure.hpp"
#include "ctl/layer_choice.hpp"
#include "ctl/registry_reading_win.hpp"
#include "ctl/run_plan.hpp"
#include "ctl/runtime_choice.hpp"
#include "platform/binary/app_manifest.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/windows_command_line.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/integrity_level_win.hpp"
#include "platform/os/mapped_file_win.hpp"
#include "platform/os/process_start_win.hpp"
#include "platform/os/standard_text_win.hpp"

namespace {

// Unlike set's --arch, this one takes only x64 or x86, not both.
constexpr OptionRule runArchOption{"--arch", "x64|x86"};
constexpr char layerSeparator = ';';

// A file that cannot be opened yields a PeImage whose problem is "unreadable" instead of an error;
// other exceptions from mapping or ReadPeImage still propagate.
PeImage ReadProgram(const std::string& path) {
    try {
        const MappedFile file(path);
        return ReadPeImage(file.Bytes());
    } catch (const EFileOpenError&) {
        // The system may still start what it cannot let us read; it says so itself if not.
        PeImage unknown;
        unknown.problem = "unreadable";
        return unknown;
    }
}

ExitCode Run(const ParsedOptions& parsed) {
    const RunOperands operands = SplitRunOperands(parsed);
    const std::vector<std::string>& command = operands.command;
    const std::string& program = command.front();
    const std::string commandLine = WindowsCommandLine(command);
    const std::optional<std::string> path = FindProgram(program);
    if (!path) throw Exception("cannot find the program \"" + program + "\"");

    const PeImage image = ReadProgram(*path);
    // The view comes from the image's machine, or from --arch when it is given.
    const RegistryView view = ProgramView(image, parsed.Value(runArchOption.name));
    const std::vector<RuntimeListing> listings = ReadListings({view});
    // ReadListings was given exactly one view, so front() is that view's listing.
    const ListedRuntime& entry = ChooseRuntime(listings.front(), operands.runtime);
    RequireUsable(entry, view, parsed.Has("--force"));

    const bool elevated = RunsAboveMediumIntegrity();
    const std::vector<std::string> layers = parsed.Values(layerOption.name);
    // Running above medium integrity is passed to ExplicitLayersOf when the explicit layers are
    // gathered.
    if (!layers.empty()) RequireExplicitLayers(layers, ExplicitLayersOf(ReadLayerListing(view), elevated), view);

    for (const EnvironmentSetting& setting :
         LaunchEnvironment(ExpandEnvironmentText(entry.manifestPath), layers,
                           EnvironmentVariable(std::string(enableApiLayersVariable)), layerSeparator))
        SetProcessVariable(setting.name, setting.value);

    const std::string warnings = RunWarnings(program, elevated, RequestedExecutionLevel(image.manifest));
    if (!warnings.empty()) StandardText::Error().Write(warnings);
    // A console made for this process alone (a shortcut, a game launcher) would stand empty
    // while a windowed program runs; a program that uses the console keeps it.
    const ConsoleUse console = HasWindow(image) && OwnsConsoleAlone() ? ConsoleUse::Release : ConsoleUse::Share;
    // The program's exit code is cast straight to ExitCode, so values outside the enum pass
    // through unchanged.
    return static_cast<ExitCode>(RunProgram(*path, commandLine, console));
}

}  // namespace

CommandSpec RunCommand() {
    CommandSpec command = RunCommandRow();
    command.description =
        "Starts the program with XR_RUNTIME_JSON naming the runtime (found as set finds\n"
        "it, in the view of the program's machine) and --layer in XR_ENABLE_API_LAYERS;\n"
        "nothing is written, all else passes unchanged, and run ends with its exit code.\n"
        "Steam:     tolvanectl run \"Virtual Desktop\" -- %command%\n"
        "Shortcut:  tolvanectl.exe run Oculus -- \"C:\\Games\\Game.exe\" -vr";
    command.options = {
        {layerOption, "an explicit API layer to enable by its name; may be repeated"},
        {runArchOption, "the registry view to take <runtime> from, not the program's"},
        {{"--force", ""}, "start it even when the runtime is not usable"},
    };
    // Once the program has started, its own exit code is run's, whatever it means.
    command.exitCodes = {{ExitCode::Done, "the program ended with 0"},
                         {ExitCode::SystemFailure, "system failure, or the program cannot be found or started"},
                         General(ExitCode::Usage),
                         {ExitCode::NoSuchRuntime, "no such runtime or layer, or more than one"},
                         General(ExitCode::AccessDenied),
                         General(ExitCode::NotUsable)};
    command.run = [](const ParsedOptions& parsed, TextSink&) { return Run(parsed); };
    return command;
}
