// A pick the registry refuses: the real Tolvane.exe with the OpenXR key made read-only. The
// user must be told, and the window must go on with the pick shown.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <thread>

#include "platform/gui/error_dialog_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

using namespace std::chrono_literals;

TEST(ActivationError, IsReportedAndTheWindowKeepsThePick) {
    MachineOpenXrKeys keys;
    TempDir dir;
    const std::string alpha = WriteRuntime(dir, "rt/Alpha", "Alpha");
    keys.Register(alpha);
    keys.Register(WriteRuntime(dir, "rt/Bravo", "Bravo"));
    keys.SetActive(alpha);
    keys.DenyWriting();

    RunningChild tolvane(L"\"" + WindowsPathOfUnix(TOLVANE_EXE_UNIX_PATH) + L"\"");
    const HWND window = FindProcessWindow(tolvane.ProcessId(), L"TolvaneForm");
    ASSERT_NE(window, nullptr);
    const HWND combo = FindWindowExW(window, nullptr, WC_COMBOBOXEXW, nullptr);
    ASSERT_NE(combo, nullptr);

    // The pick, as Windows reports one: the selection moves, then the window hears of it.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));

    const HWND report = FindProcessWindow(tolvane.ProcessId(), L"#32770");
    ASSERT_NE(report, nullptr) << "a refused pick must not pass in silence";
    EXPECT_EQ(WindowText(GetDlgItem(report, ErrorReportTextId)).rfind(
                  "Failed to open key \"Software\\Khronos\\OpenXR\\1\" for writing: ", 0),
              0u)
        << WindowText(GetDlgItem(report, ErrorReportTextId));
    PostMessageW(report, WM_COMMAND, IDOK, 0);

    for (int attempt = 0; attempt < 50 && IsWindow(report); ++attempt) std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);  // the pick stays shown
    EXPECT_EQ(keys.Active()->bytes, Utf16Bytes(alpha));     // and nothing was written

    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tolvane.Wait(10s), std::optional<DWORD>(0));
}

}  // namespace
