// The yardstick of the end-to-end benchmark: a GUI-subsystem program that does no more than
// Tolvane's console mode must do at the least. It takes its standard output as Tolvane does
// (the handle it was started with, else the new console's), allocates a console, asks it for
// its output code page (under Wine that waits for the new console host to come up), converts
// one line with it, writes it and exits. It imports kernel32 alone.

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    AllocConsole();
    if (output == nullptr || output == INVALID_HANDLE_VALUE) output = GetStdHandle(STD_OUTPUT_HANDLE);
    static const wchar_t line[] = L"Tolvane v.2024.06.22.19\r\n";
    char bytes[64];
    const int length = WideCharToMultiByte(GetConsoleOutputCP(), 0, line, -1, bytes, sizeof bytes, nullptr, nullptr);
    DWORD written = 0;
    if (length > 1) WriteFile(output, bytes, static_cast<DWORD>(length - 1), &written, nullptr);
    ExitProcess(0);
}
