// The panel in the dark scheme, for screenshots where the system would decide light (Wine has no
// dark mode): the panel's start-up with the dark drawing forced on.

#include <windows.h>

#include "panel/panel_run_win.hpp"
#include "platform/gui/dark_style_win.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    StartDarkStyle(DefaultDarkScheme);
    return RunPanel();
}
