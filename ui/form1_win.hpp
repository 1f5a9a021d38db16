#pragma once
// The main window: a caption and one selector listing the runtimes with their family pictures.
// Picking an entry makes that runtime the active one at once.

#include <cstdint>
#include <functional>

#include "platform/gui/controls_win.hpp"
#include "platform/gui/form_win.hpp"
#include "platform/gui/image_list_win.hpp"

class TForm1 : public TForm {
public:
    // `consoleMode`, when given, is the creation handler's last step: it ends the process, and
    // the window is shown after all only when the user ignored an error report on the way.
    explicit TForm1(std::function<void()> consoleMode = nullptr);

    TComboBoxEx ComboBoxEx1;
    TImageList ImageList1;
    TLabel Label1;

    // Makes RuntimeList[index] the active runtime; an index outside the list does nothing.
    void SetActiveOpenXR(int32_t index);

protected:
    void FormCreate() override;
    void DoShow() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ComboBoxEx1Change();
    bool WMSysCommand(WPARAM command);
    void FillSelector();

    std::function<void()> consoleMode;
    bool selectorFillPending = false;
};
