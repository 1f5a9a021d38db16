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
    // `modeChoice` is the creation handler's last step: it may end the process (console mode).
    explicit TForm1(std::function<void()> modeChoice = nullptr);

    TComboBoxEx ComboBoxEx1;
    TImageList ImageList1;
    TLabel Label1;

    // Makes RuntimeList[index] the active runtime; an index outside the list does nothing.
    void SetActiveOpenXR(int32_t index);

protected:
    void FormCreate() override;
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void ComboBoxEx1Change();
    bool WMSysCommand(WPARAM command);
    void FillSelector();

    std::function<void()> modeChoice;
};
