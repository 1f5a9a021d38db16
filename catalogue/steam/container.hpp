#pragma once
// Linux: what Steam's container runtime (pressure-vessel) and Flathub's sandbox let a game's
// loader see, as Steam's maintainers describe it; these are Steam's conventions, not the
// loader's rules, and Tolvane cannot look inside the container. The container imports the
// host's runtimes only with PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1 (since its 2025-06-16
// release) and host layers only with PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS=1 (from its 2026-02
// releases); it does not see an active runtime under /etc/xdg (a known issue in Valve's
// tracker) and drops a manifest's vendor fields. Flathub's Steam sees the user's active file
// only with an override that grants xdg-config/openxr.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/loader/finding.hpp"
#include "catalogue/steam/game_report.hpp"
#include "catalogue/steam/games.hpp"

struct ContainerInput {
    std::vector<SteamInstall> installs;
    std::string activeFile;    // the active file the host's loader takes; "" for none or XR_RUNTIME_JSON
    std::string activeOrigin;  // its ActiveFolder origin: "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS" or "SYSCONFDIR"
    // The import variables where Steam inherits them: this session's environment, then the
    // user's environment.d (nullopt where neither sets them).
    std::optional<std::string> importRuntimes;
    std::optional<std::string> importLayers;
    std::string importWhere;  // where importRuntimes was found, for the message
    // The text of each Flatpak override file of com.valvesoftware.Steam that exists.
    std::vector<std::string> flatpakOverrides;
    // The members of the active manifest's "runtime" beyond the loader's own ("name",
    // "library_path", "functions"), which the container does not pass on.
    std::vector<std::string> vendorFields;
};

// The findings, where the machine shows them: "steam-container-system-active",
// "steam-container-runtimes-not-imported" (per game with OpenXR options, or once for the
// machine when no game has any), "steam-container-layers-not-imported",
// "steam-flatpak-no-openxr-override", "steam-container-vendor-fields". None without a Steam
// installation.
std::vector<Finding> CheckSteamContainer(const ContainerInput& input, const std::vector<GameReport>& games);

// The value `name` gets in an environment.d file's text ("NAME=value" lines, "#" comments,
// quotes around the value removed); nullopt when it sets none.
std::optional<std::string> EnvironmentDValue(std::string_view text, std::string_view name);

// An override file grants the sandbox xdg-config/openxr (itself, read-only or writable, or a
// folder above it: xdg-config, home, host) in its "filesystems=" of [Context].
bool OverrideGrantsOpenXr(std::string_view overrideText);
