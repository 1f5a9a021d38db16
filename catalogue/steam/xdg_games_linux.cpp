/*
 * Finds the current user's Steam installations on Linux and builds two things for their games. The
 * first is a GameModel whose callbacks judge an XR_RUNTIME_JSON manifest and list layers for a
 * game's variables. The second is a ContainerInput that gathers what Steam's container and the
 * Flathub sandbox are told to import. FindSteamInstalls feeds both ReadContainerInput and
 * JudgeXdgGames, and JudgeXdgGames builds one model and applies it to every installation's games.
 * Side files are read only when they exist and with a 1 MiB limit, and one that raises counts as
 * absent.
 */
#include "catalogue/steam/xdg_games.hpp"

#include <cstdlib>

#include "catalogue/layers/input.hpp"
#include "catalogue/runtimes/xdg_check.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/folder_names.hpp"
#include "platform/os/real_path.hpp"

namespace {

constexpr std::string_view flathubFolder = "/.var/app/com.valvesoftware.Steam/";
// 1 MiB: the limit passed to ReadFileBytes for environment.d files, flatpak overrides and the
// active manifest.
constexpr uint64_t smallFileLimit = 1u << 20;

// Returns nullopt both when the file is absent and when reading it raises, so callers treat the
// two the same.
std::optional<std::string> SmallFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    try {
        return ReadFileBytes(path, smallFileLimit);
    } catch (const Exception&) {
        return std::nullopt;
    }
}

// $XDG_CONFIG_HOME, or ~/.config; nullopt without either.
std::optional<std::string> ConfigHome(const XdgEnvironment& env) {
    if (env.configHome && !env.configHome->empty()) return env.configHome;
    if (env.home && !env.home->empty()) return *env.home + "/.config";
    return std::nullopt;
}

// $XDG_DATA_HOME, or ~/.local/share; an empty variable counts as unset, as in ConfigHome.
std::optional<std::string> DataHome(const XdgEnvironment& env) {
    if (env.dataHome && !env.dataHome->empty()) return env.dataHome;
    if (env.home && !env.home->empty()) return *env.home + "/.local/share";
    return std::nullopt;
}

}  // namespace

std::vector<SteamInstall> FindSteamInstalls(const XdgEnvironment& env) {
    std::vector<SteamInstall> installs;
    std::vector<std::string> seen;
    // Folders keep SteamFolders' order, and the first folder that resolves to a given real path
    // wins, so later aliases of it are skipped. A folder counts only when it resolves and either
    // steamapps or userdata resolves inside it.
    for (const std::string& folder : SteamFolders(env)) {
        const std::optional<std::string> real = ResolvedPath(folder);
        if (!real || (!ResolvedPath(folder + "/steamapps") && !ResolvedPath(folder + "/userdata"))) continue;
        if (std::find(seen.begin(), seen.end(), *real) != seen.end()) continue;
        seen.push_back(*real);
        // The folder is stored as given, not resolved. It is marked flatpak when the Flathub
        // fragment appears anywhere in it, e.g.
        // "/home/u/.var/app/com.valvesoftware.Steam/data/Steam".
        installs.push_back({folder, folder.find(flathubFolder) != std::string::npos, '/'});
    }
    return installs;
}

GameModel XdgGameModel(const XdgEnvironment& env, std::string_view arch, const std::string& activeFile, bool activeLoads) {
    GameModel model;
    model.syntax = LaunchSyntax::Shell;
    model.layerSeparator = ':';
    // The file behind the active file's link is the runtime, as people know it.
    model.machineRuntime = activeFile.empty() ? "" : ResolvedPath(activeFile).value_or(activeFile);
    // Paths are compared by resolved path, so a link and its target count as the same runtime.
    model.compared = [](const std::string& path) { return ResolvedPath(path).value_or(path); };
    model.machineLoads = activeLoads;
    // Read from this process's environment; enabledLayers keeps its default when the variable is
    // unset.
    if (const char* enabled = std::getenv(std::string(enableApiLayersVariable).c_str())) model.enabledLayers = enabled;
    model.runtimes = ListXdgRuntimes(env, arch).listing;
    // env is captured by value, so the callback outlives this function. Each call builds a fresh
    // SharedLibraryFiles, so nothing is cached between manifests.
    model.judgeManifest = [env](const std::string& manifestPath) {
        LoaderVerdict verdict;
        if (!FileExists(manifestPath)) {
            verdict.Add({"env-runtime-json-missing", Severity::Error, manifestPath,
                         "No file exists at XR_RUNTIME_JSON's path; the loader does not fall back to the active files.",
                         "Point XR_RUNTIME_JSON at a runtime's manifest."});
            return verdict;
        }
        SharedLibraryFiles files(env);
        CheckXdgManifest(manifestPath, files, verdict);
        return verdict;
    };
    model.layers = [env](const std::vector<EnvironmentSetting>& variables) {
        return ReadXdgLayerListing(env, false, variables);
    };
    return model;
}

ContainerInput ReadContainerInput(const XdgEnvironment& env, std::vector<SteamInstall> installs,
                                  const std::string& activeFile, const std::string& activeOrigin) {
    ContainerInput input;
    input.installs = std::move(installs);
    input.activeFile = activeFile;
    input.activeOrigin = activeOrigin;
    const auto session = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // The session's values come first; environment.d files only fill what the session leaves
    // unset.
    input.importRuntimes = session("PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES");
    input.importLayers = session("PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS");
    if (input.importRuntimes) input.importWhere = "this session's environment";
    if (const std::optional<std::string> config = ConfigHome(env)) {
        const std::string folder = *config + "/environment.d";
        // For each variable, the first .conf file in FileNamesIn's order that defines it is kept;
        // later files do not replace it.
        for (const std::string& name : FileNamesIn(folder)) {
            if (!name.ends_with(".conf")) continue;
            const std::optional<std::string> text = SmallFile(folder + "/" + name);
            if (!text) continue;
            if (std::optional<std::string> value = EnvironmentDValue(*text, "PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES"); value && !input.importRuntimes) {
                input.importRuntimes = std::move(value);
                // importWhere records where importRuntimes came from; importLayers has no such
                // record.
                input.importWhere = folder + "/" + name;
            }
            if (std::optional<std::string> value = EnvironmentDValue(*text, "PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS"); value && !input.importLayers)
                input.importLayers = std::move(value);
        }
    }
    std::vector<std::string> overrides = {"/var/lib/flatpak/overrides/com.valvesoftware.Steam"};
    // The user's override file is put before the system one, so flatpakOverrides lists it first
    // when both exist.
    if (const std::optional<std::string> data = DataHome(env)) overrides.insert(overrides.begin(), *data + "/flatpak/overrides/com.valvesoftware.Steam");
    for (const std::string& path : overrides)
        if (std::optional<std::string> text = SmallFile(path)) input.flatpakOverrides.push_back(std::move(*text));
    // Collects the names of the active manifest's "runtime" members other than name, library_path
    // and functions. A manifest that is absent, unreadable or not an object there leaves
    // vendorFields empty.
    if (const std::optional<std::string> manifest = activeFile.empty() ? std::nullopt : SmallFile(activeFile)) {
        try {
            const std::optional<JsonValue> document = ReadJson(*manifest);
            const JsonValue* runtime = document ? document->Find("runtime") : nullptr;
            if (runtime && runtime->Kind() == JsonKind::Object)
                for (const JsonMember member : runtime->ObjectMembers())
                    if (member.name != "name" && member.name != "library_path" && member.name != "functions")
                        input.vendorFields.emplace_back(member.name);
        } catch (const Exception&) {
            // A manifest no reader takes is the doctor's own finding.
        }
    }
    return input;
}

std::vector<GameReport> JudgeXdgGames(const XdgEnvironment& env, std::string_view arch, const std::vector<SteamInstall>& installs,
                                      const std::string& activeFile, bool activeLoads) {
    std::vector<GameReport> reports;
    // With no installation the model is never built, so no runtime listing is read.
    if (installs.empty()) return reports;
    const GameModel model = XdgGameModel(env, arch, activeFile, activeLoads);
    for (const SteamInstall& install : installs) {
        const SteamReading reading = ReadSteamGames(install);
        for (GameReport& report : JudgeGames(reading.games, model)) reports.push_back(std::move(report));
    }
    return reports;
}
