#pragma once
// The runtimes installed on a Linux machine, as the list to choose from: the loader reads no such
// list, so it is gathered where runtimes put their manifests.

#include <string>
#include <vector>

#include "catalogue/loader/active_file_probe.hpp"
#include "catalogue/loader/xdg_search.hpp"

struct InstalledManifest {
    std::string path;      // where it was found: "/usr/share/openxr/1/monado.json"
    std::string realPath;  // with every link resolved: what tells two of them apart
    std::string foundIn;   // "/usr/share/openxr/1", "Steam library /games/steam", "active file"
};

// In this order, each manifest once (by real path, the first place kept):
// 1. every file ending in ".json" directly in each of RuntimeManifestFolders(env), by name within
//    a folder, that holds a JSON object with a "runtime" member, or that no JSON reader accepts
//    (it is listed to show its error); the loader's own names ("active_runtime.json",
//    "active_runtime.<arch>.json") are no runtimes of their own;
// 2. SteamVR's "steamapps/common/SteamVR/steamxr_linux64.json" in every Steam library: each Steam
//    folder of SteamFolders(env) and the paths its "steamapps/libraryfolders.vdf" lists;
// 3. the target of every active file of `search` that exists, when none of the above is it.
std::vector<InstalledManifest> FindInstalledManifests(const XdgEnvironment& env, const ActiveFileSearch& search);

// The library folders a "libraryfolders.vdf" lists ("path" of each entry), in its order.
std::vector<std::string> SteamLibraryPaths(std::string_view libraryFoldersText);

// True for "active_runtime.json" and "active_runtime.<anything>.json".
bool IsActiveFileName(std::string_view fileName);
