/*
 * A fixed-size top-level window built from a FormProperties description, created on the first
 * Handle call: the class is registered once, the window is made hidden with its frame fitted to
 * the scaled client size, and each added control is created with consecutive ids from 100, a
 * shared message font and the scaling function. The static window procedure binds the form to its
 * window at WM_NCCREATE through GWLP_USERDATA and forwards messages to WindowProc, which offers
 * each to HandleMessage first and then routes control commands back to the control by id. Show
 * runs DoShow, creates the window if needed, gives the class its icons once, centres, shows and
 * focuses. The binding is cleared at WM_NCDESTROY, by AbandonWindow and by the destructor, after
 * which messages go to DefWindowProcW.
 */
#include "platform/gui/form_win.hpp"

#include <utility>

#include "platform/gui/dpi_win.hpp"
#include "platform/gui/window_geometry_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

constexpr wchar_t formClassName[] = L"TolvaneForm";
constexpr DWORD formStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD formExStyle = WS_EX_CONTROLPARENT;
constexpr int firstControlId = 100;

// Registration happens once per process in the static initializer; later calls do nothing, and a
// failed registration is only recorded in the flag, not retried.
void RegisterFormClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        const HINSTANCE module = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = formClassName;
        return RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

// The application's icon, in the sizes the task switcher and the title bar want, given to the
// class when its first window is about to be shown. Each size is decoded from the one large
// image, which costs more than anything else the class needs; a window that is never shown,
// as in console mode, needs neither.
void GiveClassItsIcons(HWND window) {
    // Only the first call sets the icons, and since they go on the class, every later window of
    // the class shows them too.
    static const bool given = [window] {
        const HINSTANCE module = GetModuleHandleW(nullptr);
        const auto load = [module](int width, int height) {
            // LR_SHARED leaves the icons owned by the system, so nothing here destroys them.
            return reinterpret_cast<LONG_PTR>(LoadImageW(module, L"MAINICON", IMAGE_ICON, width, height, LR_SHARED));
        };
        SetClassLongPtrW(window, GCLP_HICON, load(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
        SetClassLongPtrW(window, GCLP_HICONSM, load(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)));
        return true;
    }();
    (void)given;
}

// The system's message font from the nonclient metrics; when those cannot be read, the stock GUI
// font is returned instead.
HFONT CreateMessageFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

}  // namespace

// Clearing the user data before DestroyWindow sends the destroy messages to DefWindowProcW, so the
// half-destroyed form sees none of them and OnDestroyed is not called.
TForm::~TForm() {
    if (handle) {
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        DestroyWindow(handle);
    }
}

// Unscaled lengths pass through as they are: with Scaled off, Scale(100) is 100.
int TForm::Scale(int pixelsAt96) const { return Scaled ? ScaleToDpi(pixelsAt96) : pixelsAt96; }

HWND TForm::Handle() {
    if (!handle) CreateHandle();
    return handle;
}

void TForm::CreateHandle() {
    RegisterFormClass(WindowProcedure);
    // AdjustWindowRectEx grows the scaled client rectangle to the outer frame for this style, so
    // the client area comes out at exactly the scaled size.
    RECT frame{0, 0, Scale(description->clientWidth), Scale(description->clientHeight)};
    AdjustWindowRectEx(&frame, formStyle, FALSE, formExStyle);
    // The return value is not kept: WindowProcedure stores the handle at WM_NCCREATE, and it stays
    // or becomes null when creation fails.
    CreateWindowExW(formExStyle, formClassName, Widen(description->caption).c_str(), formStyle,
                    Scale(description->left), Scale(description->top), frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    if (!handle) return;

    font.reset(CreateMessageFont());
    // Unary plus turns each captureless lambda into a plain function pointer, so both branches of
    // the conditional have one type.
    const auto scale = Scaled ? +[](int v) { return ScaleToDpi(v); } : +[](int v) { return v; };
    int id = firstControlId;
    // Ids run from firstControlId in the order added, which is what WindowProc's id-to-index
    // subtraction relies on.
    for (TControl* control : controls) control->CreateNative(handle, id++, font.get(), scale);
}

void TForm::AbandonWindow() {
    if (!handle) return;
    SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
    handle = nullptr;
}

void TForm::Show() {
    // DoShow runs before Handle, so on a first Show it runs before the window exists.
    DoShow();
    const HWND window = Handle();
    GiveClassItsIcons(window);
    RECT frame;
    GetWindowRect(window, &frame);
    // Only the position changes here; SWP_NOSIZE keeps the frame, whose outer size is what gets
    // centred.
    const POINT origin = ScreenCentreOrigin(frame.right - frame.left, frame.bottom - frame.top);
    SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    // The first control, in the order added, that has a window with WS_TABSTOP takes the focus;
    // controls without a window are skipped.
    for (TControl* control : controls) {
        if (control->Handle() && (GetWindowLongPtrW(control->Handle(), GWL_STYLE) & WS_TABSTOP)) {
            SetFocus(control->Handle());
            break;
        }
    }
}

LRESULT TForm::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleMessage(message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_COMMAND:
        // A nonzero lParam marks a control's notification; menu and accelerator commands carry 0
        // and are ignored. An id below 100 wraps to a huge size_t and fails the bound check.
        if (lParam != 0) {
            const size_t index = static_cast<size_t>(LOWORD(wParam) - firstControlId);
            if (index < controls.size()) controls[index]->Command(HIWORD(wParam));
        }
        return 0;
    case WM_DESTROY:
        if (OnDestroyed) OnDestroyed();
        return 0;
    case WM_NCDESTROY: {
        // The handle is nulled before the default handling, so a later Handle call creates a new
        // window.
        const HWND window = std::exchange(handle, nullptr);
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    }
    return DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT CALLBACK TForm::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no form in the user
    // data and get the default handling.
    if (message == WM_NCCREATE) {
        // The form rides in with the creation parameters; from here on it handles the messages.
        auto* creating = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        creating->handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creating));
    }
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form) return DefWindowProcW(window, message, wParam, lParam);
    // No C++ exception may cross into Windows: what a handler raises goes to the error report.
    try {
        return form->WindowProc(message, wParam, lParam);
    } catch (...) {
        try {
            if (form->OnError) form->OnError(std::current_exception());
        } catch (...) {
            // Reporting failed as well; still nothing may reach Windows.
        }
        // Whatever message the failing handler was answering gets 0.
        return 0;
    }
}
