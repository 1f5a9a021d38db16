#pragma once
// What a Steam game gets from its launch options, by the same model the doctor applies to the
// machine: the runtime manifest its loader takes, whether the loader loads it, the API layers
// it enables, and findings that name the game, the option and the fix. A game whose options
// touch nothing of OpenXR gets what the machine gives and no report.
//
//     const GameReport report = JudgeGame(game, model);
//     if (!report.loaderLoads) Show(report.findings);

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/layers/chain.hpp"
#include "catalogue/loader/finding.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/runtimes/listing.hpp"
#include "catalogue/steam/games.hpp"
#include "catalogue/steam/launch_options.hpp"

// The machine as the system's own reader sees it (game_model_*.hpp make one): what its
// applications get, and how the loader judges what a game's options change.
struct GameModel {
    LaunchSyntax syntax = LaunchSyntax::Shell;
    char layerSeparator = ':';
    std::string machineRuntime;  // the manifest the machine's applications take; "" for none
    // A manifest path as compared with another: the file behind every link on Linux, the
    // lower-cased path on Windows.
    std::function<std::string(const std::string& path)> compared;
    bool machineLoads = false;
    std::optional<std::string> enabledLayers;  // XR_ENABLE_API_LAYERS as games inherit it
    RuntimeListing runtimes;  // the entries `tolvanectl run` chooses from, judged for the loader
    // The loader's verdict on a manifest that XR_RUNTIME_JSON names (a missing file included).
    std::function<LoaderVerdict(const std::string& manifestPath)> judgeManifest;
    // The layers with the game's variables on top of what it inherits.
    std::function<LayerListing(const std::vector<EnvironmentSetting>& variables)> layers;
};

struct GameReport {
    SteamGame game;
    LaunchOptions options;
    // The manifest the game's loader takes; nullopt when the game does not start or gets none.
    std::optional<std::string> runtime;
    bool loaderLoads = false;
    std::vector<std::string> layers;  // the chain it gets, closest to the game first
    std::vector<Finding> findings;    // errors first
};

// The game's report; nullopt when its options touch nothing of OpenXR.
std::optional<GameReport> JudgeGame(const SteamGame& game, const GameModel& model);

// The report of each game whose options touch OpenXR, in order.
std::vector<GameReport> JudgeGames(const std::vector<SteamGame>& games, const GameModel& model);

// "Steam game \"Portal 2\" (620, user 12345678)": the subject of a game's findings.
std::string GameSubject(const SteamGame& game);
