/*
 * Opens the panel's window and runs its message loop until WM_QUIT, whose wParam becomes the exit
 * code. The loop sleeps on the form's wait handles and on input together. A signalled handle goes
 * to Signalled; input is drained with the F5 accelerator and dialog keys tried first.
 */
#include "panel/panel_run_win.hpp"

#include <windows.h>
#include <commctrl.h>

#include "panel/panel_form_win.hpp"

int RunPanel() {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    TPanelForm form;
    form.Open();
    // A window that could not be created ends the run with exit code 1.
    if (!form.Handle()) return 1;
    form.Show();
    ACCEL keys[] = {{FVIRTKEY, VK_F5, TPanelForm::RefreshCommand}};
    const HACCEL accelerators = CreateAcceleratorTableW(keys, 1);
    for (;;) {
        const std::vector<HANDLE> handles = form.WaitHandles();
        const DWORD count = static_cast<DWORD>(handles.size());
        // Messages and the registry's changes at once, with no timer: the panel sleeps until
        // either comes.
        const DWORD woken = MsgWaitForMultipleObjectsEx(count, handles.data(), INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        // A result below WAIT_OBJECT_0 + count names a signalled handle. WAIT_OBJECT_0 + count
        // means input is waiting, and any other result also falls through to the drain below.
        if (woken < WAIT_OBJECT_0 + count) {
            form.Signalled(handles[woken - WAIT_OBJECT_0]);
            continue;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                DestroyAcceleratorTable(accelerators);
                return static_cast<int>(message.wParam);
            }
            if (form.Handle() && TranslateAcceleratorW(form.Handle(), accelerators, &message)) continue;
            if (form.Handle() && IsDialogMessageW(form.Handle(), &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}
