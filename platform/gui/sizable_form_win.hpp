#pragma once
// A top-level window the user can size, which keeps the DPI of the monitor it is on (the
// program declares itself per-monitor aware): its controls are laid out anew at every size,
// and their font follows the DPI. It takes the focus through its controls with Tab in the
// order they were added; the message loop gives it IsDialogMessage.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/child_control_win.hpp"
#include "platform/os/unique_handle_win.hpp"

class TSizableForm {
public:
    virtual ~TSizableForm();
    TSizableForm(const TSizableForm&) = delete;
    TSizableForm& operator=(const TSizableForm&) = delete;

    // Creates the window, hidden, with its controls; `clientAt96` is the client size at 96 DPI.
    void Create(const std::string& caption, SIZE clientAt96, SIZE minimumAt96);
    HWND Handle() const { return handle; }

    // Centres the window on its monitor's work area, shows it and focuses the first control.
    void Show();

    // The window's DPI and a length at 96 DPI in its pixels.
    int Dpi() const { return dpi; }
    int Scale(int pixelsAt96) const { return MulDiv(pixelsAt96, dpi, 96); }
    // The client size at 96 DPI, for remembering it.
    SIZE ClientSizeAt96() const;

    // Where an error raised by a handler goes, since none may cross into Windows.
    std::function<void(std::exception_ptr)> OnError;
    std::function<void()> OnDestroyed;

protected:
    TSizableForm() = default;
    void AddControl(TChildControl& control) { controls.push_back(&control); }
    // Places every control for a client area of `width` by `height` pixels.
    virtual void Layout(int width, int height) = 0;
    // A message the form handles itself: true with `result` set.
    virtual bool HandleMessage(UINT /*message*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void MakeFont();
    void LayoutClient();

    std::vector<TChildControl*> controls;
    HWND handle = nullptr;
    UniqueHfont font;
    int dpi = 96;
    SIZE minimumAt96{};
};
