/*
 * Lists a folder with FindFirstFileW and FindNextFileW, then sorts the names it kept. Folders and
 * other entries are told apart only by the directory attribute the listing reports for each entry;
 * nothing is opened to ask further.
 */
#include "platform/os/folder_names.hpp"

#include <windows.h>

#include <algorithm>

#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

std::vector<std::string> NamesIn(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    WIN32_FIND_DATAW entry{};
    const UniqueFind find(FindFirstFileW(Widen(prefix + "*").c_str(), &entry));
    if (find.get() == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = Narrow(entry.cFileName);
        if (name == "." || name == ".." || ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) != folders) continue;
        names.push_back(name);
    } while (FindNextFileW(find.get(), &entry));
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> SubfolderNames(const std::string& folder) { return NamesIn(folder, true); }
std::vector<std::string> FileNamesIn(const std::string& folder) { return NamesIn(folder, false); }
