// The yardstick of the end-to-end benchmark: a GUI-subsystem program that does no more than
// Tolvane's console mode must do at the least. It takes its standard output as Tolvane does
// (the handle it was started with, else the new console's), allocates a console, writes one
// line and exits.

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    AllocConsole();
    if (output == nullptr || output == INVALID_HANDLE_VALUE) output = GetStdHandle(STD_OUTPUT_HANDLE);
    static const char line[] = "Tolvane v.2024.06.22.19\r\n";
    DWORD written = 0;
    WriteFile(output, line, sizeof line - 1, &written, nullptr);
    ExitProcess(0);
}
