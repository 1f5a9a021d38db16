#include "ui/system_menu_win.hpp"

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
    // The shell is loaded here, on first use, not at start: it is a large library, and most
    // starts never open the address.
    using ShellExecuteWFn = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
    const HMODULE shell = LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shell) return;
    const auto shellExecute = reinterpret_cast<ShellExecuteWFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(shell, "ShellExecuteW")));
    if (shellExecute) shellExecute(nullptr, nullptr, Widen(product::WebAddress).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
