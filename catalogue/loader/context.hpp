#pragma once
// What the OpenXR loader of one registry view works with beyond the registry.

#include <string>
#include <vector>

#include "catalogue/loader/loader_version.hpp"
#include "platform/os/registry_view.hpp"

// Where its applications look for a bare library name and for the DLLs a library imports, and
// the Windows folder, for the 32-bit file redirection.
struct LoaderContext {
    RegistryView view = RegistryView::Bits64;
    std::string windowsFolder;               // "C:\\windows"
    // The view's system folder (SysWOW64 for x86), the 16-bit one, the Windows folder: LoadLibrary's
    // order after the application's own folder.
    std::vector<std::string> systemFolders;
    std::vector<std::string> pathFolders;    // PATH as this process has it, after the system folders
    // The registry's KnownDLLs, file names in lower case: the system maps them from its own folder
    // whatever the search path.
    std::vector<std::string> knownDlls;
    // The version of the loader the application brings: its rules decide where they differ.
    LoaderVersion loader = LegacyLoader;

    // The system folders, then PATH. The current folder, which comes before PATH, is each
    // application's own and not known here.
    std::vector<std::string> LibrarySearchFolders() const {
        std::vector<std::string> folders = systemFolders;
        folders.insert(folders.end(), pathFolders.begin(), pathFolders.end());
        return folders;
    }
};

// The KnownDLLs of Windows 10 and 11 as their registry lists them, in lower case: what the
// doctor takes where the registry lists none (Wine keeps no such key, and maps its own DLLs
// whatever the folders hold).
std::vector<std::string> WindowsKnownDlls();

// What the loader of `view` works with on this machine: this process's PATH stands in for an
// application's. `windowsFolder` is WindowsFolder(), read once by a caller that reads several
// views.
LoaderContext ReadLoaderContext(RegistryView view, const std::string& windowsFolder);
LoaderContext ReadLoaderContext(RegistryView view);
