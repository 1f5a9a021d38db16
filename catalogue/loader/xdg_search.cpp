/*
 * Reproduces the loader's Linux search for runtime files from a snapshot of environment variables.
 * ReadXdgEnvironment captures the snapshot, and every other function derives folder and file lists
 * only from the XdgEnvironment it is given. Active-runtime folders are taken in order: the user's
 * config folder, each XDG_CONFIG_DIRS entry, then /etc. Each folder is tagged with where it came
 * from. RuntimeManifestFolders and SteamFolders drop repeats and keep the order in which folders
 * are first seen.
 */
#include "catalogue/loader/xdg_search.hpp"

#include <algorithm>
#include <cstdlib>

#include "platform/base/machine_arch.hpp"

namespace {

constexpr const char* relativeFolder = "/openxr/1";

std::optional<std::string> Variable(const char* name) {
    // A null result from getenv means the variable is unset. An empty value is kept as given, and
    // Given treats it as unset later.
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string>(value);
}

// The loader's rule: a variable that is unset and one that is empty are the same.
bool Given(const std::optional<std::string>& value) { return value && !value->empty(); }

std::optional<std::string> HomeRelative(const std::optional<std::string>& variable, const XdgEnvironment& env,
                                        const char* fallback) {
    // With XDG_CONFIG_HOME empty and HOME=/home/u, this gives "/home/u/.config". Without HOME it
    // gives nullopt, and the user folder is left out.
    if (Given(variable)) return *variable;
    if (Given(env.home)) return *env.home + "/" + fallback;
    return std::nullopt;
}

std::vector<std::string> Absolute(const std::optional<std::string>& variable, const char* fallback) {
    // The fallback goes through the same split, so "/usr/local/share:/usr/share" yields two
    // folders. A given list such as "a::b" loses its empty part.
    return SplitSearchList(Given(variable) ? *variable : fallback);
}

void AddOnce(std::vector<std::string>& folders, std::string folder) {
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(std::move(folder));
}

}  // namespace

XdgEnvironment ReadXdgEnvironment() {
    XdgEnvironment env;
    env.home = Variable("HOME");
    env.configHome = Variable("XDG_CONFIG_HOME");
    env.configDirs = Variable("XDG_CONFIG_DIRS");
    env.dataHome = Variable("XDG_DATA_HOME");
    env.dataDirs = Variable("XDG_DATA_DIRS");
    env.runtimeJson = Variable("XR_RUNTIME_JSON");
    env.libraryPath = Variable("LD_LIBRARY_PATH");
    return env;
}

std::string_view LoaderArchName() { return MachineArchName(); }

std::vector<std::string> SplitSearchList(std::string_view text) {
    std::vector<std::string> entries;
    size_t start = 0;
    // Using "<=" reads the part after the last ":", and empty parts are skipped, as in
    // LoaderPathList.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(':', start), text.size());
        if (end > start) entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

std::vector<ActiveFolder> ActiveRuntimeFolders(const XdgEnvironment& env) {
    std::vector<ActiveFolder> folders;
    if (const std::optional<std::string> home = HomeRelative(env.configHome, env, ".config"))
        folders.push_back({*home + relativeFolder, "XDG_CONFIG_HOME"});
    // Entries are not deduplicated here, so a folder listed twice in XDG_CONFIG_DIRS appears
    // twice.
    for (const std::string& entry : Absolute(env.configDirs, "/etc/xdg"))
        folders.push_back({entry + relativeFolder, "XDG_CONFIG_DIRS"});
    folders.push_back({std::string("/etc") + relativeFolder, "SYSCONFDIR"});
    return folders;
}

std::optional<std::string> UserActiveFolder(const XdgEnvironment& env) {
    const std::optional<std::string> home = HomeRelative(env.configHome, env, ".config");
    return home ? std::optional<std::string>(*home + relativeFolder) : std::nullopt;
}

std::string SystemActiveFolder(const XdgEnvironment& env) {
    // The system folder is the first XDG_CONFIG_DIRS entry, or /etc/xdg: "/a:/b" gives
    // "/a/openxr/1".
    return Absolute(env.configDirs, "/etc/xdg").front() + relativeFolder;
}

// The arch is inserted as written: "x86_64" gives "active_runtime.x86_64.json".
std::string ArchActiveFileName(std::string_view arch) { return "active_runtime." + std::string(arch) + ".json"; }

std::vector<ActiveCandidate> ActiveRuntimeCandidates(const XdgEnvironment& env, std::string_view arch) {
    std::vector<ActiveCandidate> candidates;
    for (const ActiveFolder& folder : ActiveRuntimeFolders(env)) {
        // Within each folder the arch-specific file comes before "active_runtime.json", and the
        // last field marks which of the two a candidate is.
        candidates.push_back({folder.folder + "/" + ArchActiveFileName(arch), folder.folder, folder.origin, true});
        candidates.push_back({folder.folder + "/" + std::string(ActiveFileName), folder.folder, folder.origin, false});
    }
    return candidates;
}

std::vector<std::string> RuntimeManifestFolders(const XdgEnvironment& env) {
    std::vector<std::string> folders;
    if (const std::optional<std::string> home = HomeRelative(env.dataHome, env, ".local/share"))
        AddOnce(folders, *home + relativeFolder);
    for (const std::string& entry : Absolute(env.dataDirs, "/usr/local/share:/usr/share"))
        AddOnce(folders, entry + relativeFolder);
    // Active-runtime folders are searched last. AddOnce keeps a folder already reached through the
    // data variables in its earlier position.
    for (ActiveFolder& folder : ActiveRuntimeFolders(env)) AddOnce(folders, std::move(folder.folder));
    return folders;
}

std::vector<std::string> SteamFolders(const XdgEnvironment& env) {
    // Without HOME no Steam folder is returned, even when XDG_DATA_HOME is set.
    if (!Given(env.home)) return {};
    const std::string& home = *env.home;
    std::vector<std::string> folders;
    if (const std::optional<std::string> data = HomeRelative(env.dataHome, env, ".local/share"))
        folders.push_back(*data + "/Steam");
    AddOnce(folders, home + "/.local/share/Steam");
    AddOnce(folders, home + "/.steam/steam");
    AddOnce(folders, home + "/.steam/root");
    AddOnce(folders, home + "/.var/app/com.valvesoftware.Steam/.local/share/Steam");
    return folders;
}
