// The window's system menu: the information entries and what choosing them does. Choosing one
// goes through the shell to the handler registered for the address's scheme, which the test
// replaces with a recorder; that association is the prefix's, hence a process test.

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/os/wide_win.hpp"
#include "res/product_info.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/temp_dir.hpp"
#include "ui/form1_win.hpp"
#include "ui/system_menu_win.hpp"

namespace {

using namespace std::chrono_literals;

std::string Scheme() {
    const std::string address = product::WebAddress;
    return address.substr(0, address.find(':'));
}

// Makes the recorder the handler of the web address's scheme for the life of the fixture.
class RecordingBrowser {
public:
    explicit RecordingBrowser(const std::string& logPath) {
        const std::wstring command = L"\"" + WindowsPathOfUnix(URL_RECORDER_UNIX_PATH) + L"\" \"" + Widen(logPath) +
                                     L"\" \"%1\"";
        RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
        DWORD size = 0;
        if (RegQueryValueExW(handle, nullptr, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
            saved.resize(size / sizeof(wchar_t));
            RegQueryValueExW(handle, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(saved.data()), &size);
            hadValue = true;
        }
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    ~RecordingBrowser() {
        if (hadValue) {
            RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved.data()),
                           static_cast<DWORD>(saved.size() * sizeof(wchar_t)));
        } else {
            RegDeleteValueW(handle, nullptr);
        }
        RegCloseKey(handle);
    }

private:
    std::wstring key = Widen(Scheme()) + L"\\shell\\open\\command";
    HKEY handle = nullptr;
    std::wstring saved;
    bool hadValue = false;
};

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class SystemMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>();
        form->DoCreate();
    }

    MachineOpenXrKeys keys;  // an empty catalogue, whatever the prefix held
    TempDir dir;
    std::unique_ptr<TForm1> form;
};

TEST_F(SystemMenuTest, EndsWithASeparatorAndTheThreeInformationEntries) {
    const HMENU menu = GetSystemMenu(form->Handle(), FALSE);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 5);  // the standard entries come first
    EXPECT_EQ(GetMenuItemID(menu, count - 4), 0u);
    MENUITEMINFOA separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    GetMenuItemInfoA(menu, static_cast<UINT>(count - 4), TRUE, &separator);
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);

    const std::string texts[] = {"Tolvane v.2024.06.22.19", product::CopyrightLine, product::WebAddress};
    for (int i = 0; i < 3; ++i) {
        const UINT position = static_cast<UINT>(count - 3 + i);
        char text[256] = {};
        GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
        EXPECT_EQ(text, texts[i]);
        EXPECT_EQ(GetMenuItemID(menu, static_cast<int>(position)), 1025u);
        EXPECT_FALSE(GetMenuState(menu, position, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
    }
}

TEST_F(SystemMenuTest, OnlyTheInformationCommandOpensTheWebAddressOnce) {
    const std::string log = dir.PathOf("opened.txt");
    RecordingBrowser browser(log);
    // Neighbours of 1025 that a masked comparison would mistake for it, then the real one.
    for (WPARAM command : {WPARAM{1024}, WPARAM{1026}, WPARAM{1025}}) {
        SendMessageW(form->Handle(), WM_SYSCOMMAND, command, 0);
    }
    for (int i = 0; i < 100 && ReadLines(log).empty(); ++i) std::this_thread::sleep_for(100ms);
    std::this_thread::sleep_for(1s);  // time for a stray second opening to show up
    const std::vector<std::string> opened = ReadLines(log);
    ASSERT_EQ(opened.size(), 1u) << ::testing::PrintToString(opened);
    EXPECT_EQ(opened[0], product::WebAddress);
}

TEST_F(SystemMenuTest, StandardCommandsKeepTheirUsualMeaning) {
    const HWND window = form->Handle();
    SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(IsWindow(window));
}

}  // namespace
