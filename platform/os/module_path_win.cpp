#include "platform/os/module_path_win.hpp"

#include <windows.h>

#include "platform/os/wide_win.hpp"

std::string ModuleFileName() {
    // The call truncates silently when the buffer is short, so grow until the path fits.
    std::wstring path(MAX_PATH, L'\0');
    DWORD length;
    while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) >= path.size()) {
        path.resize(path.size() * 2);
    }
    path.resize(length);
    return Narrow(path);
}
