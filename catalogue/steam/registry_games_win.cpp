/*
 * Reads the current user's Steam folder from the registry and builds the model of what Windows
 * games get from the loader of one registry view. RegistryGameModel fills the model's fixed
 * Windows settings, then wires callbacks that judge a manifest or list layers. Those callbacks
 * capture the LoaderContext by value, so they stay usable after the call returns.
 */
#include "catalogue/steam/registry_games.hpp"

#include <windows.h>

#include <algorithm>

#include "catalogue/layers/input.hpp"
#include "catalogue/runtimes/check.hpp"
#include "catalogue/runtimes/judgement.hpp"
#include "catalogue/runtimes/runtime_match.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/registry_win.hpp"

namespace {

constexpr const char* steamKey = "Software\\Valve\\Steam";

}  // namespace

std::optional<SteamInstall> RegistrySteamInstall() {
    try {
        TRegistry registry(KEY_READ, RegistryView::Bits64, RegistryRoot::CurrentUser);
        if (!registry.OpenKeyReadOnly(steamKey)) return std::nullopt;
        std::string folder = registry.ReadString("SteamPath");
        std::replace(folder.begin(), folder.end(), '/', '\\');
        while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
        if (folder.empty()) return std::nullopt;
        return SteamInstall{folder, false, '\\'};
    } catch (const Exception&) {
        return std::nullopt;
    }
}

GameModel RegistryGameModel(const LoaderContext& context, const std::string& activeManifest, bool activeLoads) {
    GameModel model;
    model.syntax = LaunchSyntax::Windows;
    model.layerSeparator = ';';
    model.machineRuntime = activeManifest;
    model.compared = [](const std::string& path) { return ComparedPath(path); };
    model.machineLoads = activeLoads;
    model.enabledLayers = EnvironmentVariable(std::string(enableApiLayersVariable));
    try {
        // A missing or unreadable runtime registration leaves model.runtimes empty instead of
        // failing the whole model; judgeManifest below is set either way.
        model.runtimes = ListRuntimes(ReadRegistration(context.view));
        JudgeForLoader(model.runtimes, context);
    } catch (const ERegistryException&) {
        // No runtime to choose from: every "tolvanectl run" of a game then names none.
    }
    model.judgeManifest = [context](const std::string& manifestPath) { return CheckRuntimeForLoader(manifestPath, context); };
    std::vector<LayerSource> sources;
    try {
        // A layer registration that cannot be read leaves sources empty; the layers callback then
        // lists layers from no registered sources.
        sources = LayerSourcesOf(ReadLayerRegistration(context.view));
    } catch (const ERegistryException&) {
    }
    model.layers = [context, sources](const std::vector<EnvironmentSetting>& variables) {
        return ListLayers(sources, context, ReadLayerEnvironment(variables));
    };
    return model;
}
