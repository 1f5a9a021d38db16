/*
 * Lists a folder's entries with readdir, keeps the names whose stat result is a folder or a
 * regular file, whichever is asked for, and sorts them. A folder that cannot be opened gives an
 * empty list.
 */
#include "platform/os/folder_names.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

namespace {

std::vector<std::string> NamesIn(const std::string& folder, bool folders) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        struct stat status;
        // stat follows links, so a link counts as whatever it leads to. An entry that vanished
        // meanwhile, or a link that leads nowhere, is skipped.
        if (name == "." || name == ".." || stat((folder + "/" + name).c_str(), &status) != 0) continue;
        if (folders ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> SubfolderNames(const std::string& folder) { return NamesIn(folder, true); }
std::vector<std::string> FileNamesIn(const std::string& folder) { return NamesIn(folder, false); }
