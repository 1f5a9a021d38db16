#include "catalogue/layers/input.hpp"

#include <windows.h>

#include "catalogue/loader/paths.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// The names in `folder` that end in ".json", in the order the system lists them, as the
// loader's directory_iterator takes them; sub-folders named so too, which the loader then
// fails to open.
void AddJsonFiles(const std::string& folder, std::vector<std::string>& files) {
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != '/') prefix += '\\';
    WIN32_FIND_DATAW entry{};
    const UniqueFind find(FindFirstFileW(Widen(prefix + "*").c_str(), &entry));
    if (find.get() == INVALID_HANDLE_VALUE) return;
    do {
        const std::string name = Narrow(entry.cFileName);
        if (name == "." || name == "..") continue;
        if (HasJsonSuffix(name)) files.push_back(prefix + name);
    } while (FindNextFileW(find.get(), &entry));
}

}  // namespace

LayerEnvironment ReadLayerEnvironment() { return ReadLayerEnvironment({}); }

LayerEnvironment ReadLayerEnvironment(const std::vector<EnvironmentSetting>& launch) {
    // The launch's own settings come after what the process inherits, and so win.
    const auto variable = [launch](const std::string& name) {
        for (auto setting = launch.rbegin(); setting != launch.rend(); ++setting)
            if (setting->name == name) return std::optional<std::string>(setting->value);
        return EnvironmentVariable(name);
    };
    LayerEnvironment environment;
    environment.enableApiLayers = variable("XR_ENABLE_API_LAYERS");
    environment.apiLayerPath = variable("XR_API_LAYER_PATH");
    for (const std::string& folder : ApiLayerPathFolders(environment.apiLayerPath.value_or("")))
        AddJsonFiles(folder, environment.apiLayerPathManifests);
    environment.isSet = [variable](const std::string& name) { return variable(name).has_value(); };
    return environment;
}

LayerListing ReadLayerListing(RegistryView view) {
    return ListLayers(LayerSourcesOf(ReadLayerRegistration(view)), ReadLoaderContext(view), ReadLayerEnvironment());
}
