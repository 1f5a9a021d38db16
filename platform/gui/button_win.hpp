#pragma once
// A push button: its caption may carry an "&" mnemonic, which Alt with that letter presses.

#include <functional>
#include <string>

#include "platform/gui/child_control_win.hpp"

class TButton : public TChildControl {
public:
    explicit TButton(std::string caption) : caption(std::move(caption)) {}
    void Create(HWND parent, int id, HFONT font) override;
    void Command(WORD notification) override;

    std::function<void()> OnClick;

private:
    std::string caption;
};

// A static text; an "&" mnemonic in it gives the focus to the control created after it, unless
// it shows text as it is (`literal`), such as names read from the machine.
class TCaption : public TChildControl {
public:
    explicit TCaption(std::string caption, bool literal = false) : caption(std::move(caption)), literal(literal) {}
    void Create(HWND parent, int id, HFONT font) override;
    void SetText(const std::string& text);

private:
    std::string caption;
    bool literal;
};
