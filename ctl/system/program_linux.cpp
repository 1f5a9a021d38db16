/*
 * Prepares and performs run on Linux. The program is found by PATH lookup and counted secure when
 * this process or the program is set-ID. The runtime and layers go into this process's
 * environment, and the process is then replaced by the program.
 */
#include "ctl/system/program.hpp"

#include <cstdlib>

#include "catalogue/loader/launch_environment.hpp"
#include "ctl/plans/run_plan.hpp"
#include "ctl/system/options_linux.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/program_exec_linux.hpp"
#include "platform/os/standard_stream_linux.hpp"

namespace {

// Separates layer names in XR_ENABLE_API_LAYERS on Linux.
constexpr char layerSeparator = ':';

}  // namespace

ProgramToRun FindProgramToRun(const std::vector<std::string>& command, const ParsedOptions& parsed) {
    RefuseArch(parsed);
    const std::string& program = command.front();
    const std::optional<std::string> path = FindProgram(program);
    if (!path) throw Exception("cannot find the program \"" + program + "\"");
    const bool selfSetId = RunsSetId();
    const std::string bit = SetIdBit(*path);
    ProgramToRun run;
    run.command = command;
    run.path = *path;
    run.view = RegistryView::Machine;
    // Either side suffices: a setuid program started by an ordinary user gives a non-empty bit, so
    // secure is true.
    run.secure = selfSetId || !bit.empty();
    run.warnings = SetIdWarnings(program, selfSetId, bit);
    return run;
}

void SetLaunchEnvironment(const std::string& manifestPath, const std::vector<std::string>& layers) {
    // An unset variable becomes nullopt, which keeps absence apart from an empty value.
    const char* enabled = std::getenv(std::string(enableApiLayersVariable).c_str());
    for (const EnvironmentSetting& setting :
         LaunchEnvironment(manifestPath, layers, enabled ? std::optional<std::string>(enabled) : std::nullopt, layerSeparator))
        SetProcessVariable(setting.name, setting.value);
}

ExitCode StartProgram(const ProgramToRun& program) {
    if (!program.warnings.empty()) StandardStream::Error().Write(program.warnings);
    // tolvanectl becomes the program: signals reach it directly, its exit status is the one seen.
    ExecProgram(program.path, program.command);
}
