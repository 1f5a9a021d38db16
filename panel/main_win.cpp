// The panel's process entry: the look chosen as Tolvane.exe chooses it, then the window.

#include <windows.h>

#include "panel/panel_run_win.hpp"
#include "ui/appearance_win.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ApplyAppearance();
    return RunPanel();
}
