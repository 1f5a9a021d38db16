#include "ui/system_menu_win.hpp"

#include <shellapi.h>

#include "platform/os/wide_win.hpp"
#include "res/product_info.hpp"

void AddInformationEntries(HWND window) {
    struct Entry {
        UINT flags;
        UINT id;
        const char* text;
    };
    const Entry entries[] = {
        {MF_SEPARATOR, 0, nullptr},
        {MF_STRING, AboutCommandId, product::VersionLine},
        {MF_STRING, AboutCommandId, product::CopyrightLine},
        {MF_STRING, AboutCommandId, product::WebAddress},
    };
    // The texts are plain ASCII, so the 8-bit call is exact. The menu is the window's own,
    // borrowed: fetched anew for every entry and never destroyed here.
    for (const Entry& entry : entries) {
        AppendMenuA(GetSystemMenu(window, FALSE), entry.flags, entry.id, entry.text);
    }
}

void OpenWebAddress() {
    ShellExecuteW(nullptr, nullptr, Widen(product::WebAddress).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
