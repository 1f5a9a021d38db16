#pragma once
// Linux: this user's Steam installations, and the model of what their games get from the
// loader (1.0.20's rules, as the doctor applies them).
//
//     const std::vector<SteamInstall> installs = FindSteamInstalls(ReadXdgEnvironment());

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loader/xdg_search.hpp"
#include "catalogue/steam/container.hpp"
#include "catalogue/steam/game_report.hpp"
#include "catalogue/steam/games.hpp"

// Each of SteamFolders(env) that holds Steam ("steamapps" or "userdata" in it), once by real
// path (~/.steam/steam is mostly a link to ~/.local/share/Steam), in that order; Flathub's
// under ~/.var/app/com.valvesoftware.Steam is marked `flatpak`.
std::vector<SteamInstall> FindSteamInstalls(const XdgEnvironment& env);

// The model for games started by Steam in `env`: the machine's applications take `activeFile`
// ("" for none) and load it when `activeLoads`, as DiagnoseXdg found.
GameModel XdgGameModel(const XdgEnvironment& env, std::string_view arch, const std::string& activeFile, bool activeLoads);

// What Steam's container and Flathub's sandbox are given on this machine, for `installs`, with
// the host's active file as DiagnoseXdg found it: the import variables of this session's
// environment and of $XDG_CONFIG_HOME/environment.d/*.conf (a later file wins, the session
// first), and the override files of com.valvesoftware.Steam in $XDG_DATA_HOME/flatpak/overrides
// and /var/lib/flatpak/overrides.
ContainerInput ReadContainerInput(const XdgEnvironment& env, std::vector<SteamInstall> installs,
                                  const std::string& activeFile, const std::string& activeOrigin);

// Every game of every installation, judged by XdgGameModel.
std::vector<GameReport> JudgeXdgGames(const XdgEnvironment& env, std::string_view arch, const std::vector<SteamInstall>& installs,
                                      const std::string& activeFile, bool activeLoads);
