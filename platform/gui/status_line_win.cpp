#include "platform/gui/status_line_win.hpp"

#include <commctrl.h>

#include "platform/os/wide_win.hpp"

void TStatusLine::Create(HWND parent, int id, HFONT font) {
    handle = CreateChildWindow(STATUSCLASSNAMEW, text, SBARS_SIZEGRIP, 0, parent, id, font);
}

void TStatusLine::SetText(const std::string& newText) {
    text = newText;
    // SB_SIMPLEID's text is what WM_GETTEXT returns, from this process or another.
    if (handle) SetWindowTextW(handle, Widen(text).c_str());
}

int TStatusLine::Height() const {
    RECT frame{};
    if (handle) GetWindowRect(handle, &frame);
    return frame.bottom - frame.top;
}

void TStatusLine::Fit() const {
    // The status bar places and sizes itself from its parent when told of a new size.
    if (handle) SendMessageW(handle, WM_SIZE, 0, 0);
}
