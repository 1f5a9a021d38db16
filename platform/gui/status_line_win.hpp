#pragma once
// The status line at a window's foot: one text, readable by screen readers (and tests) with
// WM_GETTEXT, and a size grip.

#include <string>

#include "platform/gui/child_control_win.hpp"

class TStatusLine : public TChildControl {
public:
    void Create(HWND parent, int id, HFONT font) override;
    void SetText(const std::string& text);
    const std::string& Text() const { return text; }
    // The height it takes at the foot of its parent, in pixels; it places itself there.
    int Height() const;
    // Follows the parent's new size.
    void Fit() const;

private:
    std::string text;
};
