// The floors of the end-to-end benchmark: what any program with Tolvane's window must do before
// its own work begins, and no more. It imports the system libraries such a window needs (user32,
// gdi32, comctl32) and builds a window like Tolvane's: a fixed frame with its system menu, a
// label and an extended combo box in the message font.
//
//     window_floor.exe list   the console floor: the window stays hidden; then it allocates a
//                             console, asks for its output code page, converts one line with
//                             it, writes it and exits, as a console listing must at the least
//     window_floor.exe        the window floor: shows the window centred and runs the message
//                             loop until the window is closed

#include <windows.h>
#include <commctrl.h>

#include <cwchar>

namespace {

LRESULT CALLBACK FloorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int Scale(int pixels, int dpi) { return MulDiv(pixels, dpi, 96); }

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
    const bool list = std::wcscmp(arguments, L"list") == 0;
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_STANDARD_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&classes);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = FloorProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"WindowFloor";
    RegisterClassW(&windowClass);

    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame{0, 0, Scale(244, dpi), Scale(59, dpi)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_CONTROLPARENT);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, L"WindowFloor", L"Floor", style,
                                  (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                  (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, nullptr, nullptr,
                                  instance, nullptr);
    GetSystemMenu(window, FALSE);

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HWND label = CreateWindowExW(0, L"STATIC", L"OpenXR Runtime:", WS_CHILD | WS_VISIBLE | SS_LEFT, Scale(8, dpi),
                                 Scale(6, dpi), Scale(94, dpi), Scale(15, dpi), window, nullptr, instance, nullptr);
    HWND combo = CreateWindowExW(0, WC_COMBOBOXEXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST,
                                 Scale(8, dpi), Scale(24, dpi), Scale(224, dpi), Scale(200, dpi), window, nullptr,
                                 instance, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(combo, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    if (list) {
        AllocConsole();
        if (output == nullptr || output == INVALID_HANDLE_VALUE) output = GetStdHandle(STD_OUTPUT_HANDLE);
        static const wchar_t line[] = L"Tolvane v.2024.06.22.19\r\n";
        char bytes[64];
        const int length =
            WideCharToMultiByte(GetConsoleOutputCP(), 0, line, -1, bytes, sizeof bytes, nullptr, nullptr);
        DWORD written = 0;
        if (length > 1) WriteFile(output, bytes, static_cast<DWORD>(length - 1), &written, nullptr);
        ExitProcess(0);
    }

    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(combo);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    ExitProcess(0);
}
