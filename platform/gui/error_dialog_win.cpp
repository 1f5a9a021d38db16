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

// The text wraps the same way where it is measured and where the static control draws it: at
// spaces, and inside a word that does not fit on a line of its own (DT_EDITCONTROL, which the
// control takes from SS_EDITCONTROL).
constexpr UINT textFormat = DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;
constexpr DWORD textStyle = SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;

// The text as it fits into `width` by `maxHeight` pixels: whole when it fits; otherwise what
// comes before its last empty line (the message) is cut and ends in an ellipsis, and the rest
// (the choices) stays whole.
std::wstring FittingText(HWND label, HFONT font, const std::wstring& text, int width, int maxHeight) {
    const auto height = [&](std::wstring_view candidate) {
        return MeasureText(label, font, candidate, textFormat, width).cy;
    };
    const std::wstring_view whole = text;
    const size_t tailStart = whole.rfind(L"\r\n\r\n");
    const std::wstring_view head = whole.substr(0, tailStart);
    const std::wstring_view tail = tailStart == std::wstring_view::npos ? std::wstring_view() : whole.substr(tailStart);

    // Measuring costs time in proportion to the length, so a message far longer than a screen
    // holds is never measured whole: no line shows more than `perLine` characters of any
    // ordinary script, and no more lines fit than the font's height allows.
    TEXTMETRICW metrics{};
    const HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    constexpr size_t perLine = 256;
    const size_t lines = static_cast<size_t>(maxHeight / std::max<LONG>(1, metrics.tmHeight)) + 1;
    const size_t longest = std::min(head.size(), lines * perLine);
    if (longest == head.size() && height(text) <= maxHeight) return text;

    const auto shortened = [&](size_t length) {
        // Never between the halves of a surrogate pair.
        if (length > 0 && length < head.size() && IS_HIGH_SURROGATE(head[length - 1])) --length;
        return std::wstring(head.substr(0, length)) + L"\u2026" + std::wstring(tail);
    };
    // The longest beginning of the message that fits with the ellipsis and the choices.
    size_t fits = 0, tooLong = longest + 1;
    while (tooLong - fits > 1) {
        const size_t middle = fits + (tooLong - fits) / 2;
        (height(shortened(middle)) <= maxHeight ? fits : tooLong) = middle;
    }
    return shortened(fits);
}

void LayOut(HWND dialog, const std::wstring& text) {
    const HWND label = GetDlgItem(dialog, ErrorReportTextId);
    const HWND icon = GetDlgItem(dialog, ErrorReportIconId);
    const HWND ok = GetDlgItem(dialog, IDOK);
    const HWND abort = GetDlgItem(dialog, IDABORT);

    const auto px = ScaleToDpi;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;

    const int margin = px(12), iconSize = GetSystemMetrics(SM_CXICON), gap = px(10);
    const int buttonWidth = px(80), buttonHeight = px(26), buttonsGap = px(16);
    const int textLeft = margin + iconSize + gap;

    // The whole dialog stays inside the work area of its monitor: the text gets what the frame,
    // the icon, the margins and the buttons leave, and at most half the area's height, so
    // that a message of any length leaves the buttons in view.
    const RECT work = WorkAreaOf(dialog);
    const int workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    const int maxTextWidth =
        std::max(buttonWidth * 2 + gap, std::min(px(420), workWidth - frameWidth - textLeft - margin));
    const int besideText = frameHeight + margin + buttonsGap + buttonHeight + margin;
    const int maxTextHeight = std::max(iconSize, std::min(workHeight / 2, workHeight - besideText));

    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    const std::wstring shown = FittingText(label, font, text, maxTextWidth, maxTextHeight);
    SetWindowTextW(label, shown.c_str());
    const SIZE textSize = MeasureText(label, font, shown, textFormat, maxTextWidth);

    const int textWidth = std::max<int>(textSize.cx, buttonWidth * 2 + gap);
    const int textHeight = std::max<int>(textSize.cy, iconSize);
    const int clientWidth = textLeft + textWidth + margin;
    const int buttonsTop = margin + textHeight + buttonsGap;
    const int clientHeight = buttonsTop + buttonHeight + margin;

    MoveWindow(icon, margin, margin, iconSize, iconSize, FALSE);
    MoveWindow(label, textLeft, margin, textWidth, textHeight, FALSE);
    MoveWindow(abort, clientWidth - margin - buttonWidth, buttonsTop, buttonWidth, buttonHeight, FALSE);
    MoveWindow(ok, clientWidth - margin - 2 * buttonWidth - gap, buttonsTop, buttonWidth, buttonHeight, FALSE);

    const int width = clientWidth + frameWidth, height = clientHeight + frameHeight;
    const POINT origin = CentreOrigin(work, width, height);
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
    // The text is set once it is fitted to the screen: a message of megabytes would otherwise
    // be copied into the template and the control first.
    dialog.AddItem(ErrorReportTextId, staticAtom, textStyle, L"");
    dialog.AddItem(IDOK, buttonAtom, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, L"OK");
    dialog.AddItem(IDABORT, buttonAtom, BS_PUSHBUTTON | WS_TABSTOP, L"Abort");
    const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog.Get(), owner, ReportProc,
                                                   reinterpret_cast<LPARAM>(&state));
    return result == IDABORT ? ErrorChoice::Abort : ErrorChoice::Ignore;
}
