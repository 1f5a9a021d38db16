// A second yardstick for the end-to-end benchmark: the trivial console program plus what any
// program with Tolvane's window must do before its own work begins. It imports the system
// libraries Tolvane imports, creates a hidden top-level window with its system menu and an
// extended combo box, then allocates a console, writes one line and exits. The difference to
// the trivial program is the floor that the window's existence costs; the difference to
// Tolvane.exe is Tolvane's own work.

#include <windows.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <shellapi.h>
#include <uxtheme.h>

// Referenced so that the linker keeps the imports: the loader then maps these libraries at
// start, as it does for Tolvane.exe.
void* volatile keepImports[] = {
    reinterpret_cast<void*>(&ShellExecuteW), reinterpret_cast<void*>(&SetWindowTheme),
    reinterpret_cast<void*>(&DwmSetWindowAttribute), reinterpret_cast<void*>(&RegOpenKeyExW),
    reinterpret_cast<void*>(&GetStockObject)};

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_USEREX_CLASSES};
    InitCommonControlsEx(&classes);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"WindowFloor";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"WindowFloor", L"Floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 320, 80, nullptr, nullptr, instance, nullptr);
    GetSystemMenu(window, FALSE);
    CreateWindowExW(0, WC_COMBOBOXEXW, L"", WS_CHILD | CBS_DROPDOWNLIST, 8, 8, 300, 200, window, nullptr,
                    instance, nullptr);

    AllocConsole();
    if (output == nullptr || output == INVALID_HANDLE_VALUE) output = GetStdHandle(STD_OUTPUT_HANDLE);
    static const char line[] = "Tolvane v.2024.06.22.19\r\n";
    DWORD written = 0;
    WriteFile(output, line, sizeof line - 1, &written, nullptr);
    ExitProcess(0);
}
