#pragma once

#include "app/command_line.hpp"
#include "platform/os/console_streams_win.hpp"

// The command-line face, run from the main window's creation handler when arguments were
// given. It opens a console of its own; a first argument that is a valid index activates that
// runtime silently, anything else prints the indexed list and waits for Return. Either way the
// process then ends with exit code 0; this never returns.
[[noreturn]] void RunConsoleMode(const CommandLineArguments& arguments, const StartupStdHandles& startup);
