#include "catalogue/loader/context.hpp"

#include <algorithm>

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/registry_win.hpp"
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
// application's kind, the 16-bit system folder, the Windows folder; PATH follows them.
std::vector<std::string> SystemFolders(RegistryView view, const std::string& windows) {
    std::string system = view == RegistryView::Bits32 ? SystemWow64Folder() : SystemFolder();
    if (system.empty()) system = SystemFolder();
    return {system, windows + "\\System", windows};
}

// The DLLs the system maps from its own folder before any search: the file names stored under
// KnownDLLs (its "DllDirectory" values name that folder, no DLL); Windows' own list where there
// is no such key, as under Wine.
std::vector<std::string> KnownDlls() {
    std::vector<std::string> names;
    try {
        TRegistry registry(KEY_READ, RegistryView::Bits64, RegistryRoot::LocalMachine);
        if (!registry.OpenKeyReadOnly("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\KnownDLLs"))
            return WindowsKnownDlls();
        for (const RegistryEntry& entry : registry.GetValues()) {
            if (entry.value.type != RegistryStringType || LowerCase(entry.name).rfind("dlldirectory", 0) == 0) continue;
            const std::string name = LowerCase(Trim(RegistryStringText(entry.name, entry.value)));
            if (!name.empty()) names.push_back(name);
        }
    } catch (const ERegistryException&) {
    }
    return names;
}

}  // namespace

LoaderContext ReadLoaderContext(RegistryView view, const std::string& windowsFolder) {
    LoaderContext context;
    context.view = view;
    context.windowsFolder = windowsFolder;
    context.systemFolders = SystemFolders(view, windowsFolder);
    context.pathFolders = PathFolders();
    context.knownDlls = KnownDlls();
    return context;
}

LoaderContext ReadLoaderContext(RegistryView view) { return ReadLoaderContext(view, WindowsFolder()); }
