/*
 * Checks, on Linux, what Steam's container runtime and its Flatpak sandbox would hide from a
 * game's loader, and turns the gathered ContainerInput and the judged games into findings.
 * EnvironmentDValue and OverrideGrantsOpenXr parse the two kinds of text the caller gathers.
 * CheckSteamContainer adds findings in a fixed order: system-only active file, runtimes not
 * imported, layers not imported, missing Flatpak override, vendor fields. Each message ends with
 * the same caveat that these are Steam's conventions, not loader rules.
 */
#include "catalogue/steam/container.hpp"

#include <algorithm>

#include "platform/base/text.hpp"

namespace {

constexpr std::string_view importRuntimesVariable = "PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES";
constexpr std::string_view importLayersVariable = "PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS";
constexpr const char* howSure =
    " This is how Steam's maintainers describe the container; it is not a rule of the loader, and Tolvane does not "
    "look inside the container.";

// Splits on newlines and trims each line. A text ending in a newline yields a final empty line,
// and empty text yields one empty line, because the loop still runs when begin equals the size.
std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin <= text.size()) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        lines.push_back(Trim(text.substr(begin, end - begin)));
        begin = end + 1;
    }
    return lines;
}

// Only the value 1, with surrounding spaces ignored, enables the import; "true" or "yes" do not.
bool Enables(const std::optional<std::string>& value) { return value && Trim(*value) == "1"; }

bool EnablesLayers(const GameReport& game) {
    const LaunchOptions& options = game.options;
    // Layers count as enabled by the run command's layer list, or by either layer variable being
    // present at all, whatever its value.
    return (options.run && !options.run->layers.empty()) || VariableOf(options, enableApiLayersVariable) ||
           VariableOf(options, "XR_API_LAYER_PATH");
}

}  // namespace

std::optional<std::string> EnvironmentDValue(std::string_view text, std::string_view name) {
    std::optional<std::string> value;
    // The loop keeps the last match, so later assignments override earlier ones: "A=0" then "A=1"
    // gives "1".
    for (const std::string& line : Lines(text)) {
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        if (equals == std::string::npos || Trim(std::string_view(line).substr(0, equals)) != name) continue;
        std::string found = Trim(std::string_view(line).substr(equals + 1));
        // Quotes are removed only when the same kind opens and closes the value, so 'x' gives x
        // and a lone opening quote stays.
        if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') && found.back() == found.front())
            found = found.substr(1, found.size() - 2);
        value = found;
    }
    return value;
}

bool OverrideGrantsOpenXr(std::string_view overrideText) {
    bool inContext = false;
    bool granted = false;
    for (const std::string& line : Lines(overrideText)) {
        // Any section header switches the context, and only lines inside [Context] are read.
        if (line.starts_with("[")) inContext = line == "[Context]";
        if (!inContext || !line.starts_with("filesystems=")) continue;
        // substr(12) skips "filesystems=", which is 12 characters long.
        for (std::string_view rest = std::string_view(line).substr(12); !rest.empty();) {
            const size_t semicolon = std::min(rest.find(';'), rest.size());
            std::string entry = Trim(rest.substr(0, semicolon));
            // The min keeps remove_prefix in bounds when the last entry has no trailing semicolon.
            rest.remove_prefix(std::min(semicolon + 1, rest.size()));
            const bool negated = entry.starts_with("!");
            if (negated) entry.erase(0, 1);
            for (const std::string_view mode : {":ro", ":rw", ":create"})
                if (entry.ends_with(mode)) entry.resize(entry.size() - mode.size());
            while (entry.size() > 1 && entry.back() == '/') entry.pop_back();
            // The last matching entry wins, across entries and across filesystems= lines. So
            // "xdg-config;!xdg-config" ends ungranted and the reverse order ends granted.
            if (entry == "xdg-config/openxr" || entry == "xdg-config" || entry == "home" || entry == "host")
                granted = !negated;
        }
    }
    return granted;
}

std::vector<Finding> CheckSteamContainer(const ContainerInput& input, const std::vector<GameReport>& games) {
    std::vector<Finding> findings;
    // Without a Steam installation there are no findings at all.
    if (input.installs.empty()) return findings;
    // An XR_RUNTIME_JSON choice leaves activeFile empty, so it never raises this finding.
    if (!input.activeFile.empty() && input.activeOrigin != "XDG_CONFIG_HOME") {
        findings.push_back({"steam-container-system-active", Severity::Warning, input.activeFile,
                            "The active runtime comes from the system's configuration folders only; games in Steam's "
                            "container runtime do not see an active runtime there (a known issue in Valve's tracker)." +
                                std::string(howSure),
                            "Make it active for this user too: \"tolvanectl set <runtime>\" writes ~/.config/openxr/1."});
    }
    if (!Enables(input.importRuntimes)) {
        std::vector<const GameReport*> openXrGames;
        for (const GameReport& game : games)
            if (!Enables(VariableOf(game.options, importRuntimesVariable))) openXrGames.push_back(&game);
        for (const GameReport* game : openXrGames) {
            findings.push_back({"steam-container-runtimes-not-imported", Severity::Warning, GameSubject(game->game),
                                "The game's launch options choose for OpenXR, but neither they nor Steam's environment "
                                "set PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1, without which Steam's container runtime "
                                "(from its 2025-06-16 release) shows the game none of the host's runtimes." +
                                    std::string(howSure),
                                "Put PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1 before %command% in its launch options, "
                                "or into ~/.config/environment.d/openxr.conf for every game."});
        }
        // With no games, one machine-wide Info finding replaces the per-game Warnings.
        if (games.empty()) {
            findings.push_back({"steam-container-runtimes-not-imported", Severity::Info, std::string(importRuntimesVariable),
                                "Neither Steam's environment nor the user's environment.d sets it to 1; games in Steam's "
                                "container runtime then see none of the host's runtimes, unless their own launch options "
                                "set it." + std::string(howSure),
                                "Put PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1 into ~/.config/environment.d/openxr.conf "
                                "and log in again, or before %command% in a game's launch options."});
        }
    }
    if (!Enables(input.importLayers)) {
        for (const GameReport& game : games) {
            // Games whose options enable no layers, or that import layers themselves, are skipped.
            if (!EnablesLayers(game) || Enables(VariableOf(game.options, importLayersVariable))) continue;
            findings.push_back({"steam-container-layers-not-imported", Severity::Warning, GameSubject(game.game),
                                "The game's launch options enable API layers, but without "
                                "PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS=1 Steam's container runtime (from its 2026-02 "
                                "releases) shows the game none of the host's layers." + std::string(howSure),
                                "Put PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS=1 before %command% in its launch options."});
        }
    }
    const bool flatpak = std::any_of(input.installs.begin(), input.installs.end(),
                                     [](const SteamInstall& install) { return install.flatpak; });
    // One granting override is enough. With no override files at all, none_of is true and the
    // finding is raised.
    if (flatpak && std::none_of(input.flatpakOverrides.begin(), input.flatpakOverrides.end(),
                                [](const std::string& text) { return OverrideGrantsOpenXr(text); })) {
        findings.push_back({"steam-flatpak-no-openxr-override", Severity::Warning, "com.valvesoftware.Steam",
                            "Flathub's Steam is installed, and no Flatpak override grants it xdg-config/openxr: its "
                            "sandbox hides the user's active runtime file from every game." + std::string(howSure),
                            "flatpak override --user --filesystem=xdg-config/openxr:ro com.valvesoftware.Steam"});
    }
    if (!input.vendorFields.empty()) {
        std::string fields;
        // Builds a quoted, comma-separated list: fields a and b become "a", "b".
        for (const std::string& field : input.vendorFields) fields += (fields.empty() ? "\"" : ", \"") + field + "\"";
        findings.push_back({"steam-container-vendor-fields", Severity::Info, input.activeFile,
                            "The active manifest's runtime has fields of its own (" + fields +
                                "); Steam's container runtime passes the manifest on without them, so a runtime that "
                                "reads them may behave otherwise inside it." + std::string(howSure),
                            "Nothing, unless the runtime misbehaves only in Steam's games; then ask its vendor."});
    }
    return findings;
}
