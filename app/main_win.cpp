// Tolvane's process entry: start-up in its fixed order, then the window's message loop.

#include <windows.h>

#include <functional>
#include <string>

#include "app/command_line.hpp"
#include "app/console_mode_win.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/gui/application_win.hpp"
#include "platform/os/console_streams_win.hpp"
#include "platform/os/module_path_win.hpp"
#include "platform/os/modules.hpp"
#include "platform/os/process_exit_win.hpp"
#include "ui/appearance_win.hpp"
#include "ui/form1_win.hpp"

namespace {

std::u16string CommandLineText() {
    const std::wstring_view line = GetCommandLineW();
    return std::u16string(line.begin(), line.end());
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Taken before anything can open a console, which may replace them.
    const StartupStdHandles startupHandles = StartupStdHandles::Capture();
    const CommandLineArguments arguments = MakeArguments(CommandLineText(), ModuleFileName());

    // The modules, in their order; they finalise in reverse, so RuntimeList goes first and the
    // application object, which owns the window, last. The program's own module comes last:
    // its look must be chosen before the first window exists.
    InitializeModule(nullptr, [] { Application.Finalize(); });
    InitializeModule(ApplyAppearance, ReleaseRuntimeList);

    Application.RequireDerivedFormResource = true;
    Application.Scaled = true;
    Application.Initialize();
    // The mode choice: any argument count but 0, -1 included, means console mode, which the
    // window's creation handler runs as its last step.
    std::function<void()> consoleMode;
    if (arguments.count != 0) consoleMode = [&] { RunConsoleMode(arguments, startupHandles); };
    Application.CreateForm<TForm1>(std::move(consoleMode));
    Application.Run();
    EndProcess(0);
}
