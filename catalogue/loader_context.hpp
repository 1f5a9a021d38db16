#pragma once
// What the OpenXR loader of one registry view works with beyond the registry.

#include <string>
#include <vector>

#include "platform/os/registry_view.hpp"

// Where its applications look for a bare library name, and the Windows folder, for the 32-bit
// file redirection.
struct LoaderContext {
    RegistryView view = RegistryView::Bits64;
    std::string windowsFolder;                     // "C:\\windows"
    std::vector<std::string> librarySearchFolders;  // after the application's own folder, in order
};

// What the loader of `view` works with on this machine: this process's PATH stands in for an
// application's. `windowsFolder` is WindowsFolder(), read once by a caller that reads several
// views.
LoaderContext ReadLoaderContext(RegistryView view, const std::string& windowsFolder);
LoaderContext ReadLoaderContext(RegistryView view);
