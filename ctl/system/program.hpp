#pragma once
// Starting a program with a runtime and layers of its own. Windows: the program is started and
// waited for, and its exit code is run's. Linux: tolvanectl becomes the program (execv), so that
// its signals and its exit status are the program's own.

#include <string>
#include <vector>

#include "ctl/cli/exit_code.hpp"
#include "platform/base/option_parser.hpp"
#include "platform/os/registry_view.hpp"

struct ProgramToRun {
    std::vector<std::string> command;  // the program as typed, then its arguments
    std::string path;                  // where the system found it
    RegistryView view = RegistryView::Bits64;  // whose loader the program has
    // Its loader ignores XR_RUNTIME_JSON and reads the layers of elevated programs: it runs
    // elevated (Windows) or in secure execution (Linux, set-user-ID or set-group-ID).
    bool secure = false;
    std::string warnings;  // the lines for standard error before it starts
    bool windowed = false;  // it has a window of its own rather than a console (Windows)
};

// Finds `command`'s program as the system does (a shell's PATH lookup on Linux) and what its
// loader will be: on Windows the view of the program's machine unless --arch says another.
// Raises Exception "cannot find the program" when there is none, EUsageError for an --arch the
// system does not take.
ProgramToRun FindProgramToRun(const std::vector<std::string>& command, const ParsedOptions& parsed);

// Sets XR_RUNTIME_JSON to `manifestPath` (expanded on Windows, as the loader expands
// "ActiveRuntime") and adds `layers` to XR_ENABLE_API_LAYERS, in this process's environment,
// which the program inherits.
void SetLaunchEnvironment(const std::string& manifestPath, const std::vector<std::string>& layers);

// Writes the warnings, then starts the program: on Windows returns its exit code once it has
// ended; on Linux never returns. Raises when it cannot be started.
ExitCode StartProgram(const ProgramToRun& program);
