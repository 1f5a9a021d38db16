#include "catalogue/layers/input.hpp"

#include <dirent.h>

#include <cstdlib>
#include <memory>

#include "catalogue/libraries/so_check.hpp"
#include "catalogue/loader/xdg_search.hpp"

namespace {

bool EndsWithJson(const std::string& name) { return name.size() >= 5 && name.compare(name.size() - 5, 5, ".json") == 0; }

std::vector<std::string> Entries(const std::optional<std::string>& list, const char* fallback) {
    const std::string text = list && !list->empty() ? *list : fallback;
    std::vector<std::string> entries;
    for (size_t begin = 0;;) {
        const size_t end = text.find(':', begin);
        if (end != begin) entries.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos) return entries;
        begin = end + 1;
    }
}

// The loader's base folders for layers (its ReadDataFilesInSearchPaths): the configuration
// folders, /etc, the data folders, then the user's data folder; never ~/.config. In secure
// execution it reads none of the variables, so only their defaults remain.
std::vector<std::string> BaseFolders(const XdgEnvironment& env, bool secure) {
    const XdgEnvironment none;
    const XdgEnvironment& used = secure ? none : env;
    std::vector<std::string> folders = Entries(used.configDirs, "/etc/xdg");
    folders.push_back("/etc");
    for (std::string& folder : Entries(used.dataDirs, "/usr/local/share:/usr/share")) folders.push_back(std::move(folder));
    if (used.dataHome && !used.dataHome->empty()) {
        folders.push_back(*used.dataHome);
    } else if (used.home && !used.home->empty()) {
        folders.push_back(*used.home + "/.local/share");
    }
    return folders;
}

// The "*.json" names of a folder in the order readdir gives them, which the loader keeps.
std::vector<std::string> JsonFiles(const std::string& folder) {
    std::vector<std::string> paths;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
    if (!dir) return paths;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (EndsWithJson(name)) paths.push_back(folder + "/" + name);
    }
    return paths;
}

}  // namespace

LayerListing ReadXdgLayerListing(bool secure) { return ReadXdgLayerListing(ReadXdgEnvironment(), secure, {}); }

LayerListing ReadXdgLayerListing(const XdgEnvironment& env, bool secure, const std::vector<EnvironmentSetting>& launch) {
    // Every implicit folder before any explicit one, as the loader searches them.
    std::vector<LayerSource> sources;
    for (const LayerKind kind : {LayerKind::Implicit, LayerKind::Explicit}) {
        const std::string sub = kind == LayerKind::Implicit ? "/openxr/1/api_layers/implicit.d" : "/openxr/1/api_layers/explicit.d";
        for (const std::string& base : BaseFolders(env, secure)) {
            for (std::string& path : JsonFiles(base + sub)) {
                LayerSource source;
                source.kind = kind;
                source.origin = base + sub;
                source.manifestPath = std::move(path);
                sources.push_back(std::move(source));
            }
        }
    }
    LayerEnvironment environment;
    const auto variable = [launch](const char* name) {
        // The launch's own settings come after what the process inherits, and so win.
        for (auto setting = launch.rbegin(); setting != launch.rend(); ++setting)
            if (setting->name == name) return std::optional<std::string>(setting->value);
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    environment.enableApiLayers = variable("XR_ENABLE_API_LAYERS");
    // Secure execution hides XR_API_LAYER_PATH from the loader (secure_getenv).
    if (!secure) environment.apiLayerPath = variable("XR_API_LAYER_PATH");
    if (environment.apiLayerPath && !environment.apiLayerPath->empty()) {
        for (const std::string& folder : Entries(*environment.apiLayerPath, ""))
            for (std::string& path : JsonFiles(folder)) environment.apiLayerPathManifests.push_back(std::move(path));
    }
    environment.isSet = [variable](const std::string& name) { return variable(name.c_str()).has_value(); };
    // ld.so, too, passes over LD_LIBRARY_PATH in secure execution.
    auto linker = std::make_shared<XdgEnvironment>(env);
    if (secure) linker->libraryPath.reset();
    // One reading of the linker's cache and of each library for all the layers.
    auto files = std::make_shared<SharedLibraryFiles>(*linker);
    environment.checkLibrary = [linker, files](const std::string& library, const std::string& negotiate,
                                               LoaderVerdict& verdict) {
        CheckXdgLayerLibrary(library, negotiate, *files, verdict);
    };
    LoaderContext context;
    context.view = RegistryView::Machine;
    return ListLayers(sources, context, environment);
}
