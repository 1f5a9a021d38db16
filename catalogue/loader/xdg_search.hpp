#pragma once
// Where the OpenXR loader on Linux looks for the active runtime, and where runtimes install their
// manifests, as text: the folders follow from the environment alone, in the loader's order.
// Nothing here asks the file system; active_file_probe_linux.cpp does that.
//
//     const XdgEnvironment env = ReadXdgEnvironment();
//     for (const ActiveCandidate& candidate : ActiveRuntimeCandidates(env, LoaderArchName())) ...

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The variables that decide the search, as the process has them (nullopt when unset). The loader
// reads them with secure_getenv; an empty value counts as unset.
struct XdgEnvironment {
    std::optional<std::string> home = {};
    std::optional<std::string> configHome = {};  // XDG_CONFIG_HOME
    std::optional<std::string> configDirs = {};  // XDG_CONFIG_DIRS
    std::optional<std::string> dataHome = {};    // XDG_DATA_HOME
    std::optional<std::string> dataDirs = {};    // XDG_DATA_DIRS
    std::optional<std::string> runtimeJson = {}; // XR_RUNTIME_JSON
    std::optional<std::string> libraryPath = {}; // LD_LIBRARY_PATH
};

// This process's variables.
XdgEnvironment ReadXdgEnvironment();

// The loader's name for the machine it was built for, which newer loaders (1.0.29 and later) put
// into "active_runtime.<arch>.json": "x86_64", "i686", "aarch64", "armv7a-vfp", ...
std::string_view LoaderArchName();

// A configuration folder's "openxr/1" and which step of the loader's search it comes from.
struct ActiveFolder {
    std::string folder;  // "/home/ada/.config/openxr/1"
    std::string origin;  // "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS" or "SYSCONFDIR"
};

// The folders in the loader's order: $XDG_CONFIG_HOME (or $HOME/.config; skipped when both are
// unset), each non-empty entry of $XDG_CONFIG_DIRS (or /etc/xdg), then /etc.
std::vector<ActiveFolder> ActiveRuntimeFolders(const XdgEnvironment& env);

// The user's folder, where `set` writes: the first of ActiveRuntimeFolders when it comes from
// XDG_CONFIG_HOME; nullopt when neither XDG_CONFIG_HOME nor HOME is set.
std::optional<std::string> UserActiveFolder(const XdgEnvironment& env);
// The first configuration folder's, where `set --system` writes: $XDG_CONFIG_DIRS' first
// non-empty entry, or /etc/xdg.
std::string SystemActiveFolder(const XdgEnvironment& env);

// One file the loader may take as the active runtime.
struct ActiveCandidate {
    std::string path;      // "/etc/xdg/openxr/1/active_runtime.json"
    std::string folder;    // its folder
    std::string origin;    // as in ActiveFolder
    bool archName = false; // "active_runtime.<arch>.json": only loaders from 1.0.29 read it
};

// Both names in each folder, the arch name first, as loaders from 1.0.29 try them; loader 1.0.20
// tries only the candidates without `archName`.
std::vector<ActiveCandidate> ActiveRuntimeCandidates(const XdgEnvironment& env, std::string_view arch);

// "active_runtime.json" and "active_runtime.<arch>.json".
inline constexpr std::string_view ActiveFileName = "active_runtime.json";
std::string ArchActiveFileName(std::string_view arch);

// The "openxr/1" folders where runtimes install their manifests, in the order they are listed:
// $XDG_DATA_HOME (or $HOME/.local/share), each entry of $XDG_DATA_DIRS (or /usr/local/share and
// /usr/share), then the configuration folders of ActiveRuntimeFolders. Each folder once.
std::vector<std::string> RuntimeManifestFolders(const XdgEnvironment& env);

// The folders where Steam keeps itself for this user, most likely first: $XDG_DATA_HOME/Steam
// (or ~/.local/share/Steam), ~/.steam/steam, ~/.steam/root, and the Flatpak's
// ~/.var/app/com.valvesoftware.Steam/.local/share/Steam. Empty without a home.
std::vector<std::string> SteamFolders(const XdgEnvironment& env);

// A list separated by ":" without its empty entries: SplitSearchList("a::b:") == {"a", "b"}.
std::vector<std::string> SplitSearchList(std::string_view text);
