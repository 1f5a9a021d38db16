#pragma once
// The controls of a sizable window (sizable_form_win.hpp): each is created with its parent and
// placed by the parent's layout at every size and DPI, rather than at a designed position.

#include <windows.h>

#include <string>

class TChildControl {
public:
    TChildControl() = default;
    virtual ~TChildControl() = default;
    TChildControl(const TChildControl&) = delete;
    TChildControl& operator=(const TChildControl&) = delete;

    HWND Handle() const { return handle; }

    // Creates the native control inside `parent`, hidden nowhere and placed nowhere yet.
    virtual void Create(HWND parent, int id, HFONT font) = 0;
    // A WM_COMMAND notification from the native control.
    virtual void Command(WORD /*notification*/) {}
    // A WM_NOTIFY from the native control: true with `result` set when handled.
    virtual bool Notify(const NMHDR& /*header*/, LRESULT& /*result*/) { return false; }
    // The parent's DPI changed: sizes kept in pixels follow it.
    virtual void DpiChanged(int /*dpi*/) {}

    // Places the control in its parent's client area.
    void Place(int left, int top, int width, int height) const;
    void SetFont(HFONT font) const;
    void SetEnabled(bool enabled) const;

protected:
    HWND handle = nullptr;  // destroyed with its parent window
};

// A child window of `windowClass` with `text`, WS_CHILD | WS_VISIBLE added to `style`, in the
// parent's font.
HWND CreateChildWindow(const wchar_t* windowClass, const std::string& text, DWORD style, DWORD exStyle, HWND parent,
                       int id, HFONT font);
