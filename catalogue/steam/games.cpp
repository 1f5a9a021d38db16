/*
 * Collects the games of one Steam installation that have launch options. The libraries are the
 * install folder first, then those listed in libraryfolders.vdf. Each user folder with a numeric
 * name gives its localconfig.vdf options, and each app's manifest is looked up library by library.
 * Child and ValueOf walk the KeyValues tree, matching keys without regard to case. Read errors and
 * partly read files go into `problems` instead of stopping the reading, while a missing file is
 * passed over without a word.
 */
#include "catalogue/steam/games.hpp"

#include <algorithm>
#include <optional>

#include "catalogue/runtimes/installed.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/key_values.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/folder_names.hpp"

namespace {

// As for libraryfolders.vdf: a heavy user's localconfig.vdf is a few megabytes.
constexpr uint64_t steamFileLimit = 16u << 20;

// Takes only the first block child whose key matches; a plain value with the same key is passed
// over, so an "apps" string cannot stand in for the "apps" block. Returns nullptr when nothing
// matches.
const KeyValue* Child(const KeyValue& parent, std::string_view key) {
    const std::string lower = LowerCase(key);
    for (const KeyValue& child : parent.children)
        if (child.isBlock && LowerCase(child.key) == lower) return &child;
    return nullptr;
}

// The counterpart of Child for values: it takes only non-block children, so a block named "name"
// is never read as the name.
std::optional<std::string> ValueOf(const KeyValue& parent, std::string_view key) {
    const std::string lower = LowerCase(key);
    for (const KeyValue& child : parent.children)
        if (!child.isBlock && LowerCase(child.key) == lower) return child.value;
    return std::nullopt;
}

// Allows one to ten ASCII digits and is used for app ids and for user folder names alike; "",
// "620a" and "anonymous" fail, so such entries are skipped.
bool IsAppId(std::string_view text) {
    return !text.empty() && text.size() <= 10 && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

// The file's text; nullopt when it is missing or cannot be read, with why in `problems`.
std::optional<std::string> ReadSteamFile(const std::string& path, std::vector<std::string>& problems) {
    // A missing file gives nullopt and adds no problem; only a file that exists but fails to read
    // is reported.
    if (!FileExists(path)) return std::nullopt;
    try {
        return ReadFileBytes(path, steamFileLimit);
    } catch (const Exception& error) {
        // Any Exception from the read, the size limit included, becomes a problem carrying its
        // message, and the reading goes on with the next file.
        problems.push_back(error.Message());
        return std::nullopt;
    }
}

void NoteProblem(const KeyValuesReading& reading, const std::string& path, std::vector<std::string>& problems) {
    if (!reading.problem.empty()) problems.push_back("\"" + path + "\" is read only in part: " + reading.problem);
}

}  // namespace

std::vector<AppLaunchOptions> LaunchOptionsOf(std::string_view localConfigText) {
    std::vector<AppLaunchOptions> found;
    const KeyValuesReading reading = ReadKeyValues(localConfigText);
    for (const KeyValue& root : reading.roots) {
        // Every root keyed UserLocalConfigStore is walked, so a file that repeats the root
        // contributes the apps of each copy.
        if (LowerCase(root.key) != "userlocalconfigstore") continue;
        const KeyValue* apps = &root;
        // Once one step of the path is missing, `apps` stays null and the remaining steps are
        // skipped.
        for (const std::string_view key : {"Software", "Valve", "Steam", "apps"})
            if (apps) apps = Child(*apps, key);
        if (!apps) continue;
        for (const KeyValue& app : apps->children) {
            if (!app.isBlock || !IsAppId(app.key)) continue;
            const std::optional<std::string> options = ValueOf(app, "LaunchOptions");
            // Options made only of blanks are dropped; any others are kept as written, untrimmed.
            if (options && !Trim(*options).empty()) found.push_back({app.key, *options});
        }
    }
    return found;
}

AppManifest ReadAppManifest(std::string_view acfText) {
    AppManifest manifest;
    for (const KeyValue& root : ReadKeyValues(acfText).roots) {
        // Only the first AppState block is read; the break stops there even when that block lacks
        // "name".
        if (!root.isBlock || LowerCase(root.key) != "appstate") continue;
        manifest.name = ValueOf(root, "name").value_or("");
        manifest.installDir = ValueOf(root, "installdir").value_or("");
        break;
    }
    return manifest;
}

SteamReading ReadSteamGames(const SteamInstall& install) {
    SteamReading reading;
    const char sep = install.separator;
    // Joins names with the installation's separator, not the host's, so Windows paths can be built
    // on any system.
    const auto in = [sep](const std::string& folder, std::string_view name) { return folder + sep + std::string(name); };

    // The Steam folder is its own first library, also where libraryfolders.vdf forgets to say so.
    std::vector<std::string> libraries = {install.folder};
    const std::string libraryFile = in(in(install.folder, "steamapps"), "libraryfolders.vdf");
    if (const std::optional<std::string> text = ReadSteamFile(libraryFile, reading.problems)) {
        // The text is parsed here only to report a partial read; SteamLibraryPaths receives the
        // raw text.
        NoteProblem(ReadKeyValues(*text), libraryFile, reading.problems);
        for (std::string& library : SteamLibraryPaths(*text))
            if (library != install.folder) libraries.push_back(std::move(library));
    }

    const std::string userdata = in(install.folder, "userdata");
    for (const std::string& user : SubfolderNames(userdata)) {
        if (!IsAppId(user)) continue;
        const std::string configPath = in(in(in(userdata, user), "config"), "localconfig.vdf");
        const std::optional<std::string> config = ReadSteamFile(configPath, reading.problems);
        if (!config) continue;
        NoteProblem(ReadKeyValues(*config), configPath, reading.problems);
        // For each app, the libraries are tried in order and the first whose manifest reads wins;
        // an unreadable manifest adds a problem and the search goes on.
        for (const AppLaunchOptions& app : LaunchOptionsOf(*config)) {
            for (const std::string& library : libraries) {
                const std::string steamapps = in(library, "steamapps");
                const std::string manifestPath = in(steamapps, "appmanifest_" + app.appId + ".acf");
                const std::optional<std::string> acf = ReadSteamFile(manifestPath, reading.problems);
                if (!acf) continue;
                const AppManifest manifest = ReadAppManifest(*acf);
                SteamGame game;
                game.appId = app.appId;
                // A manifest with no name gives the app id: "620".
                game.name = manifest.name.empty() ? app.appId : manifest.name;
                // An empty installdir leaves installFolder as "" rather than pointing at
                // "steamapps/common".
                game.installFolder = manifest.installDir.empty() ? "" : in(in(steamapps, "common"), manifest.installDir);
                game.user = user;
                game.launchOptions = app.options;
                game.steamFolder = install.folder;
                game.flatpak = install.flatpak;
                reading.games.push_back(std::move(game));
                // One game per user and app, even when several libraries hold its manifest.
                break;
            }
        }
    }
    return reading;
}
