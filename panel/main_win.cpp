// The panel's process entry: the look chosen as Tolvane.exe chooses it (dark when the user's
// app mode is dark, where the system supports it), then the window.

#include <windows.h>

#include "panel/panel_run_win.hpp"
#include "platform/gui/dark_style_win.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    PreferredAppMode = AppModeAllowDark;
    ApplyDarkStyle(DefaultDarkScheme);
    return RunPanel();
}
