#include "platform/os/system_folders_win.hpp"

#include <windows.h>

#include <vector>

#include "platform/os/wide_win.hpp"

namespace {

// Each of these functions returns the length it needs, its null included, when the buffer is
// too small, and the length it wrote, without the null, when not; 0 on failure.
template <typename Function>
std::string Folder(Function function) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const UINT length = function(buffer.data(), static_cast<UINT>(buffer.size()));
        if (length == 0) return "";
        if (length < buffer.size()) return Narrow(std::wstring_view(buffer.data(), length));
        buffer.resize(length);
    }
}

}  // namespace

std::string WindowsFolder() { return Folder(GetWindowsDirectoryW); }
std::string SystemFolder() { return Folder(GetSystemDirectoryW); }
std::string SystemWow64Folder() { return Folder(GetSystemWow64DirectoryW); }
