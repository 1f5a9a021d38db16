// The open list of the real Tolvane.exe's selector, read from outside as the system reports it:
// the extended combo box of the common controls the executable's manifest selects would keep
// the list at its designed height, blank rows and all.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

using namespace std::chrono_literals;

TEST(SelectorList, IsAsHighAsItsEntriesUpToEightRowsThenScrolls) {
    for (const int count : {1, 3, 8, 12}) {
        MachineOpenXrKeys keys;
        TempDir dir;
        for (int i = 0; i < count; ++i) keys.Register(WriteRuntime(dir, "rt/r" + std::to_string(100 + i), "Runtime"));

        RunningChild tolvane(L"\"" + WindowsPathOfUnix(TOLVANE_EXE_UNIX_PATH) + L"\"");
        const HWND window = FindProcessWindow(tolvane.ProcessId(), L"TolvaneForm");
        ASSERT_NE(window, nullptr);
        const HWND combo = FindWindowExW(window, nullptr, WC_COMBOBOXEXW, nullptr);
        ASSERT_NE(combo, nullptr);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        const HWND list = FindProcessWindow(tolvane.ProcessId(), L"ComboLBox");
        ASSERT_NE(list, nullptr) << count;

        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), count);
        const int rowHeight = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        ASSERT_GT(rowHeight, 0);
        RECT client{};
        GetClientRect(list, &client);
        const int rows = std::min(count, 8);
        EXPECT_EQ(client.bottom / rowHeight, rows) << count << " entries: " << client.bottom << " pixels";
        const bool scrolls = (GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL) != 0;
        EXPECT_EQ(scrolls, count > 8) << count;

        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        PostMessageW(window, WM_CLOSE, 0, 0);
        EXPECT_EQ(tolvane.Wait(10s), std::optional<DWORD>(0));
    }
}

}  // namespace
