#include "app/console_mode_win.hpp"

#include "app/console_lines.hpp"
#include "app/index_text.hpp"
#include "catalogue/runtimes/activation.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/os/process_exit_win.hpp"
#include "platform/base/text.hpp"

void RunConsoleMode(const CommandLineArguments& arguments, const StartupStdHandles& startup) {
    // The console opens before the argument is looked at, so even a silent activation shows
    // it for a moment; a failure here shows up as a failed write below.
    AllocConsole();
    ConsoleStreams console(startup);

    const std::string indexText = arguments.params.empty() ? std::string() : Trim(arguments.params.front());
    const int32_t index = ReadIndex(indexText);
    if (IsRuntimeIndex(index)) {
        SetActiveOpenXR(index);
        EndProcess(0);
    }

    for (const std::string& line : ListingLines(RuntimeList, arguments.executable)) console.WriteLine(line);
    console.ReadLine();
    EndProcess(0);
}
