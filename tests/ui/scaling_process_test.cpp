// The window on a screen of 144 DPI: Tolvane.exe started in a prefix whose LogPixels says so,
// its layout read from outside as the system reports it.

#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>


#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"

namespace {

using namespace std::chrono_literals;

// Sets the screen's DPI for programs started afterwards, and puts the old value back.
class ScreenDpi {
public:
    explicit ScreenDpi(DWORD dpi) {
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        DWORD size = sizeof saved;
        hadValue = RegQueryValueExW(key, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved), &size) ==
                   ERROR_SUCCESS;
        RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    }
    ~ScreenDpi() {
        if (hadValue) {
            RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved), sizeof saved);
        } else {
            RegDeleteValueW(key, L"LogPixels");
        }
        RegCloseKey(key);
    }

private:
    HKEY key = nullptr;
    DWORD saved = 0;
    bool hadValue = false;
};

struct Layout {
    RECT client;
    RECT combo;  // in client coordinates
};

Layout LayoutAt(DWORD dpi) {
    ScreenDpi screen(dpi);
    RunningChild tolvane(L"\"" + WindowsPathOfUnix(TOLVANE_EXE_UNIX_PATH) + L"\"");
    const HWND window = FindProcessWindow(tolvane.ProcessId(), L"TolvaneForm");
    Layout layout{};
    if (!window) return layout;
    GetClientRect(window, &layout.client);
    const HWND combo = FindWindowExW(window, nullptr, WC_COMBOBOXEXW, nullptr);
    GetWindowRect(combo, &layout.combo);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&layout.combo), 2);
    PostMessageW(window, WM_CLOSE, 0, 0);
    tolvane.Wait(10s);
    return layout;
}

TEST(Scaling, TheLayoutGrowsWithTheScreensDpi) {
    MachineOpenXrKeys keys;  // no runtimes: only the layout counts here
    const Layout normal = LayoutAt(96);
    EXPECT_EQ(normal.client.right, 244);
    EXPECT_EQ(normal.client.bottom, 59);
    EXPECT_EQ(normal.combo.left, 8);
    EXPECT_EQ(normal.combo.top, 24);
    EXPECT_EQ(normal.combo.right - normal.combo.left, 224);

    const Layout large = LayoutAt(144);
    EXPECT_EQ(large.client.right, 366);
    EXPECT_EQ(large.client.bottom, 89);  // 88.5 rounded
    EXPECT_EQ(large.combo.left, 12);
    EXPECT_EQ(large.combo.top, 36);
    EXPECT_EQ(large.combo.right - large.combo.left, 336);
}

}  // namespace
