#pragma once
// Starts tolvanectl, the program beside the panel's own, for one command: elevated through the
// shell ("runas", one prompt) when the command writes HKLM, as the user otherwise. The panel
// waits for it by its process handle among its other events.

#include <windows.h>

#include <optional>
#include <string>

#include "panel/panel_commands.hpp"
#include "platform/os/unique_handle_win.hpp"

// tolvanectl.exe in the panel's own folder.
std::string TolvanectlPath();

struct StartedCommand {
    UniqueHandle process;  // empty when it did not start
    std::string error;     // why not: the system's text (the user declined the prompt, ...)
};

// Starts `command` without a console window and returns at once.
StartedCommand StartCommand(const PanelCommand& command);

// Runs tolvanectl with `arguments` as the user, without a window, and returns what it wrote to
// standard output; nullopt when it could not be started. For the doctor's reports.
std::optional<std::string> CaptureCommandOutput(const std::vector<std::string>& arguments);
