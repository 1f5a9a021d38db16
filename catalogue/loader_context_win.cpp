#include "catalogue/loader_context.hpp"

#include <algorithm>

#include "platform/os/environment_win.hpp"
#include "platform/os/system_folders_win.hpp"

namespace {

std::vector<std::string> PathFolders() {
    std::vector<std::string> folders;
    const std::string path = EnvironmentVariable("PATH").value_or("");
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find(';', start), path.size());
        if (end > start) folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// LoadLibrary's search order after the application's folder: the system folder of the
// application's kind, the 16-bit system folder, the Windows folder, then PATH. The current
// folder, which comes before PATH, is each application's own and not known here.
std::vector<std::string> LibrarySearchFolders(RegistryView view, const std::string& windows) {
    std::string system = view == RegistryView::Bits32 ? SystemWow64Folder() : SystemFolder();
    if (system.empty()) system = SystemFolder();
    std::vector<std::string> folders{system, windows + "\\System", windows};
    for (std::string& folder : PathFolders()) folders.push_back(std::move(folder));
    return folders;
}

}  // namespace

LoaderContext ReadLoaderContext(RegistryView view, const std::string& windowsFolder) {
    LoaderContext context;
    context.view = view;
    context.windowsFolder = windowsFolder;
    context.librarySearchFolders = LibrarySearchFolders(view, windowsFolder);
    return context;
}

LoaderContext ReadLoaderContext(RegistryView view) { return ReadLoaderContext(view, WindowsFolder()); }
