/*
 * A resizable top-level window that follows the DPI of its monitor. Create registers the class
 * once and creates the window hidden, with the form bound through GWLP_USERDATA at WM_NCCREATE. It
 * then resizes the window so its client area is clientAt96 scaled to the window's DPI, builds a
 * font for that DPI, and creates each added control with ids from 100 before a first layout.
 * WindowProc passes WM_SIZE to Layout and sets the scaled minimum size. On WM_DPICHANGED it
 * rebuilds the font and takes the system's suggested rectangle. It routes WM_COMMAND and WM_NOTIFY
 * back to the control whose id they carry, and exceptions raised by handlers go to OnError.
 */
#include "platform/gui/sizable_form_win.hpp"

#include <utility>

#include "platform/gui/window_geometry_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

constexpr wchar_t className[] = L"TolvaneSizableForm";
constexpr DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD exStyle = WS_EX_CONTROLPARENT;
constexpr int firstControlId = 100;

// The window's own DPI when it has one; for a null window or a zero result, the screen's vertical
// logical DPI, or 96 when that cannot be read.
int WindowDpi(HWND window) {
    const UINT value = window ? GetDpiForWindow(window) : 0;
    if (value) return static_cast<int>(value);
    const HDC screen = GetDC(nullptr);
    const int system = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    return system > 0 ? system : 96;
}

}  // namespace

// As in TForm, the user data is cleared first, so the destroy messages get the default handling
// and OnDestroyed is not called.
TSizableForm::~TSizableForm() {
    if (handle) {
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        DestroyWindow(handle);
    }
}

void TSizableForm::Create(const std::string& caption, SIZE clientAt96, SIZE minimum) {
    // The minimum is stored before the window exists, because every WM_GETMINMAXINFO from then on,
    // including the one the resize below sends, reads it.
    minimumAt96 = minimum;
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
        windowClass.lpszClassName = className;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
    // The size passed here is provisional; the window's DPI is known only once it exists, and it
    // is resized below.
    CreateWindowExW(exStyle, className, Widen(caption).c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    clientAt96.cx, clientAt96.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!handle) return;
    dpi = WindowDpi(handle);
    RECT frame{0, 0, Scale(clientAt96.cx), Scale(clientAt96.cy)};
    // Example: a clientAt96 of 800 by 600 at 144 DPI becomes a 1200 by 900 client, grown by this
    // DPI's frame.
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
    SetWindowPos(handle, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    MakeFont();
    int id = firstControlId;
    for (TChildControl* control : controls) {
        // Each control learns the DPI before it is created.
        control->DpiChanged(dpi);
        control->Create(handle, id++, font.get());
    }
    // Layout runs here once every control exists, for the final client size.
    LayoutClient();
}

void TSizableForm::MakeFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi))) {
        font.reset(CreateFontIndirectW(&metrics.lfMessageFont));
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // System metrics come at the system DPI, so the height is rescaled to the window's.
        // Example: -12 at 96 becomes -18 at 144. If both calls fail, the font stays as it was.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, WindowDpi(nullptr));
        font.reset(CreateFontIndirectW(&metrics.lfMessageFont));
    }
}

SIZE TSizableForm::ClientSizeAt96() const {
    RECT client{};
    if (handle) GetClientRect(handle, &client);
    // The inverse of Scale: a client 1200 pixels wide at 144 DPI reports 800.
    return {MulDiv(client.right, 96, dpi), MulDiv(client.bottom, 96, dpi)};
}

void TSizableForm::LayoutClient() {
    RECT client{};
    GetClientRect(handle, &client);
    Layout(client.right, client.bottom);
}

void TSizableForm::Show() {
    RECT frame{};
    GetWindowRect(handle, &frame);
    // The window is centred on the work area of its own monitor, as WorkAreaOf gives it, not on
    // the primary screen.
    const POINT origin = CentreOrigin(WorkAreaOf(handle), frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(handle, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(handle, SW_SHOWNORMAL);
    UpdateWindow(handle);
    for (TChildControl* control : controls) {
        if (control->Handle() && (GetWindowLongPtrW(control->Handle(), GWL_STYLE) & WS_TABSTOP)) {
            SetFocus(control->Handle());
            break;
        }
    }
}

LRESULT TSizableForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleMessage(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_SIZE:
        LayoutClient();
        return 0;
    case WM_GETMINMAXINFO: {
        // The minimum is computed at the current DPI on each request, so it follows moves between
        // monitors.
        RECT frame{0, 0, Scale(minimumAt96.cx), Scale(minimumAt96.cy)};
        AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(dpi));
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    case WM_DPICHANGED: {
        // The new DPI arrives in the high word of wParam.
        dpi = HIWORD(wParam);
        MakeFont();
        for (TChildControl* control : controls) {
            control->DpiChanged(dpi);
            control->SetFont(font.get());
        }
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        // The suggested rectangle comes from the system. LayoutClient runs after it even when the
        // pixel size is unchanged and no WM_SIZE comes.
        SetWindowPos(handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        LayoutClient();
        return 0;
    }
    case WM_NEXTDLGCTL: {
        // IsDialogMessage asks for the focus to move this way (a caption's mnemonic, Tab);
        // a window that is no dialog must do it itself.
        const HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                           : GetNextDlgTabItem(handle, GetFocus(), wParam != 0);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_COMMAND:
        if (lParam != 0) {
            // The same id-to-index mapping as creation uses; an id below 100 wraps and fails the
            // bound check.
            const size_t index = static_cast<size_t>(LOWORD(wParam) - firstControlId);
            if (index < controls.size()) controls[index]->Command(HIWORD(wParam));
        }
        return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications the control does not claim break out to DefWindowProcW.
        const size_t index = static_cast<size_t>(header->idFrom - firstControlId);
        if (index < controls.size() && controls[index]->Notify(*header, result)) return result;
        break;
    }
    case WM_DESTROY:
        if (OnDestroyed) OnDestroyed();
        return 0;
    case WM_NCDESTROY: {
        // The handle is nulled before the default handling and the binding cleared, so no later
        // message reaches the form.
        const HWND window = std::exchange(handle, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT CALLBACK TSizableForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages before WM_NCCREATE find no form in the user data and get the default handling.
    if (message == WM_NCCREATE) {
        auto* creating = static_cast<TSizableForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        creating->handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* form = reinterpret_cast<TSizableForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    try {
        return form->WindowProc(message, wParam, lParam);
    } catch (...) {
        try {
            if (form->OnError) form->OnError(std::current_exception());
        } catch (...) {
            // Reporting failed as well; still nothing may reach Windows.
        }
        // A handler that threw answers its message with 0.
        return 0;
    }
}
