#include "platform/gui/application_win.hpp"

#include <commctrl.h>

#include <string>

#include "platform/gui/error_dialog_win.hpp"
#include "platform/gui/error_report_text.hpp"
#include "platform/base/errors.hpp"
#include "platform/gui/form_win.hpp"
#include "platform/os/module_path_win.hpp"
#include "platform/os/process_exit_win.hpp"

TApplication Application;

namespace {

std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();  // whole: what() would end at a NUL inside
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

void TApplication::Initialize() {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES | ICC_USEREX_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
    TForm& created = *form;
    forms.push_back(std::move(form));
    if (RequireDerivedFormResource && !created.HasDescription()) {
        try {
            throw Exception("Form resource not found for the form's class");
        } catch (...) {
            HandleException(std::current_exception());
        }
        EndProcess(1);
    }
    created.Scaled = Scaled;
    created.OnError = [this](std::exception_ptr error) { HandleException(error); };
    if (&created == MainForm()) created.OnDestroyed = [] { PostQuitMessage(0); };
    try {
        created.DoCreate();
    } catch (...) {
        // What is left of the creation handler is abandoned; the form itself stays.
        HandleException(std::current_exception());
    }
}

void TApplication::Run() {
    TForm* mainForm = MainForm();
    if (!mainForm) return;
    mainForm->Show();
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Alt+F4 closes the form whichever control has the focus. Some combo boxes (Wine's)
        // swallow every system key while focused, so it is not left to them.
        if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4 && (HIWORD(message.lParam) & KF_ALTDOWN) &&
            GetAncestor(message.hwnd, GA_ROOT) == mainForm->Handle()) {
            PostMessageW(mainForm->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            continue;
        }
        // Dialog-style keyboard handling: Tab between controls, arrow keys in the selector.
        if (IsDialogMessageW(mainForm->Handle(), &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::HandleException(std::exception_ptr error) {
    const HWND owner = MainForm() && MainForm()->HandleAllocated() && IsWindowVisible(MainForm()->Handle())
                           ? MainForm()->Handle()
                           : nullptr;
    const ErrorChoice choice = ShowErrorReport(owner, ReportCaption(ModuleFileName()), ErrorReportText(MessageOf(error)));
    // Ending on Abort is a failure the caller of the program must be able to see.
    if (choice == ErrorChoice::Abort) EndProcess(1);
}

void TApplication::Finalize() {
    // The process ends next, and takes the windows still there with it.
    for (const auto& form : forms) form->AbandonWindow();
    while (!forms.empty()) forms.pop_back();
}
