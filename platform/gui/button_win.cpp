/*
 * Creates the native BUTTON and STATIC windows for TButton and TCaption, and passes a click
 * notification on to OnClick.
 */
#include "platform/gui/button_win.hpp"

#include "platform/os/wide_win.hpp"

void TButton::Create(HWND parent, int id, HFONT font) {
    handle = CreateChildWindow(L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, parent, id, font);
}

void TButton::Command(WORD notification) {
    if (notification == BN_CLICKED && OnClick) OnClick();
}

void TCaption::Create(HWND parent, int id, HFONT font) {
    handle = CreateChildWindow(L"STATIC", caption, SS_LEFT | SS_ENDELLIPSIS | (literal ? SS_NOPREFIX : 0), 0, parent, id, font);
}

// The text is kept before Create so that Create shows it; a created control is updated at once.
void TCaption::SetText(const std::string& text) {
    caption = text;
    if (handle) SetWindowTextW(handle, Widen(text).c_str());
}
