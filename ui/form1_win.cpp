#include "ui/form1_win.hpp"

#include "catalogue/runtimes/activation.hpp"
#include "catalogue/runtimes/discovery.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/base/text.hpp"
#include "ui/form1_description_win.hpp"
#include "ui/system_menu_win.hpp"

TForm1::TForm1(std::function<void()> consoleMode)
    : TForm(&Form1Description.form),
      ComboBoxEx1(Form1Description.comboBoxEx1, Form1Description.comboBoxEx1ItemHeight,
                  Form1Description.comboBoxEx1Items),
      ImageList1(Form1Description.imageWidth, Form1Description.imageHeight),
      Label1(Form1Description.label1, Form1Description.label1Caption),
      consoleMode(std::move(consoleMode)) {
    ImageList1.AddResourceBitmaps(Form1Description.firstPictureId, Form1Description.pictureCount);
    ComboBoxEx1.SetImages(&ImageList1);
    ComboBoxEx1.OnChange = [this] { ComboBoxEx1Change(); };
    AddControl(Label1);
    AddControl(ComboBoxEx1);
}

void TForm1::FormCreate() {
    // The system menu belongs to the native window, so this first step creates it, hidden.
    AddInformationEntries(Handle());

    ComboBoxEx1.ClearItems();  // also drops the design-time placeholder
    RuntimeList.clear();

    DiscoverRuntimes();
    if (!consoleMode) {
        FillSelector();
        return;
    }
    // Console mode shows no window unless an error report is ignored on the way. Until then the
    // items wait: inserting and destroying them costs more than reading the runtimes did.
    selectorFillPending = true;
    consoleMode();
}

void TForm1::DoShow() {
    if (!selectorFillPending) return;
    selectorFillPending = false;
    FillSelector();
}

void TForm1::FillSelector() {
    ComboBoxEx1.BeginUpdate();
    for (size_t i = 0; i < RuntimeList.size(); ++i) {
        const TOXR_Item& runtime = RuntimeList[i];
        // One line per item: a control character of the name would cut or garble it.
        ComboBoxEx1.AddItem(DisplayLine(runtime.Name), static_cast<int16_t>(runtime.IconIndex),
                            TComboBoxEx::NoOverlay, TComboBoxEx::OwnPictureWhenSelected, TComboBoxEx::NoIndent,
                            nullptr);
        // Selecting from code raises no change event, so filling writes nothing; with several
        // active entries the last one stays selected.
        if (runtime.Active) ComboBoxEx1.SetItemIndex(static_cast<int>(i));
    }
    ComboBoxEx1.EndUpdate();
}

void TForm1::ComboBoxEx1Change() {
    const int index = ComboBoxEx1.ItemIndex();
    if (index == -1) return;
    SetActiveOpenXR(index);
}

void TForm1::SetActiveOpenXR(int32_t index) { ::SetActiveOpenXR(index); }

bool TForm1::WMSysCommand(WPARAM command) {
    if (!IsInformationCommand(command)) return false;
    OpenWebAddress();
    return true;
}

bool TForm1::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    if (message == WM_SYSCOMMAND && WMSysCommand(wParam)) {
        result = 0;
        return true;
    }
    return false;
}
