#include "platform/gui/error_dialog_win.hpp"

#include <algorithm>
#include <vector>

#include "platform/gui/dpi_win.hpp"
#include "platform/gui/window_geometry_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// An in-memory dialog template: the controls are placed in pixels once the text is measured,
// so the template only names them.
class DialogTemplate {
public:
    DialogTemplate(const std::wstring& caption, WORD itemCount) {
        DLGTEMPLATE header{};
        header.style = DS_MODALFRAME | DS_SHELLFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
        header.cdit = itemCount;
        Append(&header, sizeof header);
        AppendWord(0);  // no menu
        AppendWord(0);  // the standard dialog class
        AppendText(caption);
        AppendWord(9);  // point size of the shell font
        AppendText(L"MS Shell Dlg");
    }

    void AddItem(WORD id, WORD classAtom, DWORD style, const std::wstring& text) {
        Align();
        DLGITEMTEMPLATE item{};
        item.style = style | WS_CHILD | WS_VISIBLE;
        item.id = id;
        item.cx = item.cy = 10;
        Append(&item, sizeof item);
        AppendWord(0xFFFF);
        AppendWord(classAtom);
        AppendText(text);
        AppendWord(0);  // no creation data
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words.data()); }

private:
    void Append(const void* data, size_t bytes) {
        const auto* begin = static_cast<const WORD*>(data);
        words.insert(words.end(), begin, begin + bytes / sizeof(WORD));
    }
    void AppendWord(WORD w) { words.push_back(w); }
    void AppendText(const std::wstring& text) {
        words.insert(words.end(), text.begin(), text.end());
        words.push_back(0);
    }
    void Align() {
        if (words.size() % 2) words.push_back(0);  // items start on a DWORD boundary
    }

    std::vector<WORD> words;
};

constexpr WORD buttonAtom = 0x0080, staticAtom = 0x0082;

struct ReportState {
    std::wstring text;
};

void LayOut(HWND dialog, const std::wstring& text) {
    const HWND label = GetDlgItem(dialog, ErrorReportTextId);
    const HWND icon = GetDlgItem(dialog, ErrorReportIconId);
    const HWND ok = GetDlgItem(dialog, IDOK);
    const HWND abort = GetDlgItem(dialog, IDABORT);

    const auto px = ScaleToDpi;

    // Up to the first null, as far as the static control shows it.
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const SIZE textSize = MeasureText(label, font, text.c_str(), DT_WORDBREAK | DT_NOPREFIX, px(420));

    const int margin = px(12), iconSize = GetSystemMetrics(SM_CXICON), gap = px(10);
    const int buttonWidth = px(80), buttonHeight = px(26);
    const int textLeft = margin + iconSize + gap;
    const int textWidth = std::max<int>(textSize.cx, buttonWidth * 2 + gap);
    const int textHeight = std::max<int>(textSize.cy, iconSize);
    const int clientWidth = textLeft + textWidth + margin;
    const int buttonsTop = margin + textHeight + px(16);
    const int clientHeight = buttonsTop + buttonHeight + margin;

    MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    MoveWindow(label, textLeft, margin, textWidth, textHeight, FALSE);
    MoveWindow(abort, clientWidth - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight, FALSE);
    MoveWindow(ok, clientWidth - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth, buttonHeight, FALSE);

    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const POINT origin = ScreenCentreOrigin(width, height);
    SetWindowPos(dialog, nullptr, origin.x, origin.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK ReportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        const auto* state = reinterpret_cast<const ReportState*>(lParam);
        SendDlgItemMessageW(dialog, ErrorReportIconId, STM_SETICON,
                            reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_ERROR)), 0);
        LayOut(dialog, state->text);
        MessageBeep(MB_ICONERROR);
        return TRUE;  // the system focuses the default button
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:  // Escape and the close box mean "ignore"
            EndDialog(dialog, IDOK);
            return TRUE;
        case IDABORT:
            EndDialog(dialog, IDABORT);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

}  // namespace

ErrorChoice ShowErrorReport(HWND owner, const std::string& caption, const std::string& text) {
    ReportState state{Widen(text)};
    DialogTemplate dialog(Widen(caption), 4);
    dialog.AddItem(ErrorReportIconId, staticAtom, SS_ICON, L"");
    dialog.AddItem(ErrorReportTextId, staticAtom, SS_LEFT | SS_NOPREFIX, state.text);
    dialog.AddItem(IDOK, buttonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, L"OK");
    dialog.AddItem(IDABORT, buttonAtom, BS_PUSHBUTTON | WS_TABSTOP, L"Abort");
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, ReportProc,
                                                   reinterpret_cast<LPARAM>(&state));
    return result == IDABORT ? ErrorChoice::Abort : ErrorChoice::Ignore;
}
