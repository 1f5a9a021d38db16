#pragma once
// Windows: the Steam installation of the current user, and the model of what its games get
// from the loader of the 64-bit view (the view of nearly every game that uses OpenXR).
//
//     if (const std::optional<SteamInstall> steam = RegistrySteamInstall()) ReadSteamGames(*steam);

#include <optional>
#include <string>

#include "catalogue/loader/context.hpp"
#include "catalogue/steam/game_report.hpp"
#include "catalogue/steam/games.hpp"

// "SteamPath" of HKCU\Software\Valve\Steam, where Steam writes its folder each time it starts
// ("c:/program files (x86)/steam", with "/" read as "\\"); nullopt when it has none.
std::optional<SteamInstall> RegistrySteamInstall();

// The model for games of `context`'s view: its applications take `activeManifest` ("" for none)
// and load it when `activeLoads`, as the doctor found for "ActiveRuntime".
GameModel RegistryGameModel(const LoaderContext& context, const std::string& activeManifest, bool activeLoads);
