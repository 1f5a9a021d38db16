#pragma once
// A top-level window of fixed size with a single border, the system menu and the close button
// only, centred on the screen when shown, built from its stored description.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/controls_win.hpp"
#include "platform/os/unique_handle_win.hpp"

struct FormProperties {
    const char* caption = "";
    int left = 0, top = 0;  // the design position; showing centres the form instead
    int clientWidth = 0, clientHeight = 0;
};

class TForm {
public:
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    // The native window; asking for it creates it, hidden, with its controls.
    HWND Handle();
    bool HandleAllocated() const { return handle != nullptr; }
    bool HasDescription() const { return description != nullptr; }

    // Centres the form on the screen, shows it and gives the first control the focus.
    void Show();

    // Leaves the native window to the system, which destroys it with the process, and detaches
    // the form from it. For the end of the process: destroying a window nobody will see again
    // costs time and shows nothing.
    void AbandonWindow();

    // Set by the application that owns the form, before the creation handler runs.
    bool Scaled = false;
    // Where an error raised by one of the form's handlers goes, since no exception may cross
    // into Windows; without it the error is dropped.
    std::function<void(std::exception_ptr)> OnError;
    // Called when the form's window is destroyed; the main form's ends the message loop.
    std::function<void()> OnDestroyed;

    // Runs the creation handler; errors leave it for the application to report.
    void DoCreate() { FormCreate(); }

protected:
    explicit TForm(const FormProperties* description) : description(description) {}

    // Adds a control; controls are created, and take the focus with Tab, in the order added.
    void AddControl(TControl& control) { controls.push_back(&control); }

    virtual void FormCreate() {}
    // Runs when the form is about to be shown, before its window becomes visible.
    virtual void DoShow() {}

    // A message the form handles itself: return true with `result` set, or false to leave it
    // to the default handling.
    virtual bool HandleMessage(UINT /*message*/, WPARAM, LPARAM, LRESULT& /*result*/) { return false; }

    int Scale(int pixelsAt96) const;

private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateHandle();

    const FormProperties* description;
    std::vector<TControl*> controls;
    HWND handle = nullptr;
    UniqueHfont font;
};
