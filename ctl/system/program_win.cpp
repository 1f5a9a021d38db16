#include "ctl/system/program.hpp"

#include <windows.h>

#include "catalogue/loader/launch_environment.hpp"
#include "ctl/plans/run_plan.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/windows_command_line.hpp"
#include "platform/binary/app_manifest.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/integrity_level_win.hpp"
#include "platform/os/mapped_file_win.hpp"
#include "platform/os/process_start_win.hpp"
#include "platform/os/standard_text_win.hpp"

namespace {

constexpr OptionRule runArchOption{"--arch", "x64|x86"};
constexpr char layerSeparator = ';';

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

}  // namespace

ProgramToRun FindProgramToRun(const std::vector<std::string>& command, const ParsedOptions& parsed) {
    const std::string& program = command.front();
    const std::optional<std::string> path = FindProgram(program);
    if (!path) throw Exception("cannot find the program \"" + program + "\"");
    const PeImage image = ReadProgram(*path);
    ProgramToRun run;
    run.command = command;
    run.path = *path;
    run.view = ProgramView(image, parsed.Value(runArchOption.name));
    run.secure = RunsAboveMediumIntegrity();
    run.warnings = RunWarnings(program, run.secure, RequestedExecutionLevel(image.manifest));
    run.windowed = HasWindow(image);
    return run;
}

void SetLaunchEnvironment(const std::string& manifestPath, const std::vector<std::string>& layers) {
    for (const EnvironmentSetting& setting :
         LaunchEnvironment(ExpandEnvironmentText(manifestPath), layers,
                           EnvironmentVariable(std::string(enableApiLayersVariable)), layerSeparator))
        SetProcessVariable(setting.name, setting.value);
}

ExitCode StartProgram(const ProgramToRun& program) {
    if (!program.warnings.empty()) StandardText::Error().Write(program.warnings);
    // A console made for this process alone (a shortcut, a game launcher) would stand empty
    // while a windowed program runs; a program that uses the console keeps it.
    const ConsoleUse console = program.windowed && OwnsConsoleAlone() ? ConsoleUse::Release : ConsoleUse::Share;
    return static_cast<ExitCode>(RunProgram(program.path, WindowsCommandLine(program.command), console));
}
