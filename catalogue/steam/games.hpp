#pragma once
// The games of one Steam installation with their launch options, read from Steam's own files
// and never written (Steam rewrites them while it runs): each user's
// "userdata/<id>/config/localconfig.vdf" for the options, and each library's
// "steamapps/appmanifest_<id>.acf" for the game's name and folder. The files are read as
// hostile input: at most 16 MiB each, through the KeyValues reader and its depth limit.
//
//     for (const SteamGame& game : ReadSteamGames({"/home/ada/.local/share/Steam", false, '/'}))
//         Show(game.name, game.launchOptions);

#include <string>
#include <string_view>
#include <vector>

struct SteamInstall {
    std::string folder;    // where Steam keeps itself: "C:\\Program Files (x86)\\Steam", "/home/ada/.steam/steam"
    bool flatpak = false;  // Flathub's Steam (com.valvesoftware.Steam), whose sandbox hides the host's files
    char separator = '/';  // between the folder's names, as the system writes paths
};

struct SteamGame {
    std::string appId;          // "620"
    std::string name;           // the manifest's "name"; the app id when it has none
    std::string installFolder;  // the library's "steamapps/common/<installdir>"
    std::string user;           // the Steam user id the options belong to, the folder's name under userdata
    std::string launchOptions;  // as written
    std::string steamFolder;    // the installation's folder
    bool flatpak = false;       // of Flathub's Steam
};

struct SteamReading {
    std::vector<SteamGame> games;   // by user, then by app id as localconfig.vdf lists them
    std::vector<std::string> problems;  // the files that could not be read in full, with why
};

// Every installed game (its app manifest exists in one of the libraries) that has launch
// options, for every user.
SteamReading ReadSteamGames(const SteamInstall& install);

// The launch options in a "localconfig.vdf", per app id, in the file's order: the entries of
// "UserLocalConfigStore" > "Software" > "Valve" > "Steam" > "apps" (keys compared ignoring case,
// as Steam writes them in both cases) whose "LaunchOptions" is not empty.
struct AppLaunchOptions {
    std::string appId;
    std::string options;
};
std::vector<AppLaunchOptions> LaunchOptionsOf(std::string_view localConfigText);

// "AppState" > "name" and "installdir" of an "appmanifest_<id>.acf"; empty strings for what it lacks.
struct AppManifest {
    std::string name;
    std::string installDir;
};
AppManifest ReadAppManifest(std::string_view acfText);
