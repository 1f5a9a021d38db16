/*
 * Holds the helpers the child controls share. Each setter does nothing until Create has set the
 * handle. CreateChildWindow makes the window at zero size, for the parent's layout to place.
 */
#include "platform/gui/child_control_win.hpp"

#include "platform/os/wide_win.hpp"

void TChildControl::Place(int left, int top, int width, int height) const {
    if (handle) SetWindowPos(handle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void TChildControl::SetFont(HFONT font) const {
    if (handle) SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TChildControl::SetEnabled(bool enabled) const {
    if (handle) EnableWindow(handle, enabled);
}

HWND CreateChildWindow(const wchar_t* windowClass, const std::string& text, DWORD style, DWORD exStyle, HWND parent,
                       int id, HFONT font) {
    // For a child window the menu argument carries the control id, which WM_COMMAND reports back.
    const HWND child = CreateWindowExW(exStyle, windowClass, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                                       0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
    // No redraw is asked for, since the window has no size yet; a failed creation returns null and
    // sends no font.
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}
