// The main window in the dark scheme, for looking at it where the system would decide light
// (Wine has no dark mode): the same start-up as Tolvane.exe with the dark drawing forced on.

#include <windows.h>

#include "platform/gui/application_win.hpp"
#include "platform/gui/dark_style_win.hpp"
#include "ui/form1_win.hpp"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    StartDarkStyle(DefaultDarkScheme);
    Application.Scaled = true;
    Application.Initialize();
    Application.CreateForm<TForm1>();
    Application.Run();
    Application.Finalize();
    return 0;
}
