/*
 * Gathers the doctor's input on Windows. For each view it reads the loader context, the stored
 * OpenXR registration and the expanded ActiveRuntime text. It also reads XR_RUNTIME_JSON and the
 * layer variables from the process and both stored environment keys, the API layer listings, and
 * the Steam games judged for the 64-bit view. Registry failures do not escape: a view records the
 * message, a stored variable becomes nullopt, and a failed layer listing ends the listings.
 */
#include "catalogue/doctor/input.hpp"

#include <algorithm>

#include "catalogue/layers/input.hpp"
#include "catalogue/loader/context.hpp"
#include "catalogue/runtimes/active_check.hpp"
#include "catalogue/steam/registry_games.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/registry_win.hpp"
#include "platform/os/system_folders_win.hpp"

namespace {

constexpr const char* userEnvironmentKey = "Environment";
constexpr const char* systemEnvironmentKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

// A variable as stored in one of the registry's environment keys, expanded as Windows expands
// it for new processes; nullopt when it is not there or is no string.
std::optional<std::string> StoredVariable(RegistryRoot root, const std::string& key,
                                          const std::string& name = std::string(runtimeJsonVariable)) {
    // Any registry exception counts as absent, so a key that cannot be read looks the same as a
    // missing variable.
    try {
        TRegistry registry(KEY_READ, RegistryView::Bits64, root);
        if (!registry.OpenKeyReadOnly(key)) return std::nullopt;
        const std::optional<RegistryValue> value = registry.ReadValue(name);
        if (!value) return std::nullopt;
        const std::string text = RegistryStringText(name, value);
        // Only REG_EXPAND_SZ text is expanded, and with this process's environment.
        return value->type == RegistryExpandStringType ? ExpandEnvironmentText(text) : text;
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

ViewInput ReadView(RegistryView view, const std::string& windows) {
    ViewInput input;
    // The context is read before the registration, so a view whose keys fail still carries its
    // view for the report.
    input.context = ReadLoaderContext(view, windows);
    try {
        input.registration = ReadRegistration(view);
    } catch (const ERegistryException& error) {
        input.registryError = error.Message();
        return input;
    }
    const std::optional<RegistryValue>& active = input.registration.active.value;
    if (active && active->type == RegistryExpandStringType) {
        // RegGetValueW expands the text up to its first null, with the application's
        // environment; this process's stands in for it.
        std::u16string units = RegistryUnits(active->data);
        // Cuts at the first null unit, so a stored "A\0B" is expanded as "A"; without a null the
        // whole text is kept.
        units.resize(std::min(units.find(u'\0'), units.size()));
        input.expandedActive = ExpandEnvironmentText(Utf16ToUtf8(units));
    }
    return input;
}

// The current user's Steam games, judged against what the view's applications get.
std::vector<GameReport> SteamGamesOf(const ViewInput& view) {
    const std::optional<SteamInstall> steam = RegistrySteamInstall();
    if (!steam) return {};
    // With a registry error the check is skipped, and the games are judged as if no runtime loads.
    const ActiveRuntimeVerdict active = view.registryError.empty()
                                            ? CheckActiveRuntime(view.registration.active, view.expandedActive, view.context)
                                            : ActiveRuntimeVerdict{};
    const bool loads = view.registryError.empty() && active.verdict.Loads();
    return JudgeGames(ReadSteamGames(*steam).games, RegistryGameModel(view.context, active.manifestPath, loads));
}

}  // namespace

DoctorInput ReadDoctorInput(const std::vector<RegistryView>& views) {
    DoctorInput input;
    const std::string windows = WindowsFolder();
    for (const RegistryView view : views) input.views.push_back(ReadView(view, windows));
    // The process's value and the two stored ones are kept apart; the stored ones are what newly
    // started processes would see.
    input.environment.process = EnvironmentVariable(std::string(runtimeJsonVariable));
    input.environment.user = StoredVariable(RegistryRoot::CurrentUser, userEnvironmentKey);
    input.environment.system = StoredVariable(RegistryRoot::LocalMachine, systemEnvironmentKey);
    for (const RegistryView view : views) {
        try {
            // Layers must stay index-aligned with views, so a failure stops the loop rather than
            // skipping one view, which would shift later listings onto the wrong view.
            input.layers.push_back(ReadLayerListing(view));
        } catch (const ERegistryException&) {
            break;  // that view and the ones after it go without layer findings
        }
    }
    const auto places = [](const char* name) {
        return VariablePlaces{EnvironmentVariable(name), StoredVariable(RegistryRoot::CurrentUser, userEnvironmentKey, name),
                              StoredVariable(RegistryRoot::LocalMachine, systemEnvironmentKey, name)};
    };
    input.layerVariables = {places("XR_ENABLE_API_LAYERS"), places("XR_API_LAYER_PATH")};
    // Games are read only when the 64-bit view was requested; otherwise input.games stays empty.
    for (const ViewInput& view : input.views)
        if (view.context.view == RegistryView::Bits64) input.games = SteamGamesOf(view);
    return input;
}
