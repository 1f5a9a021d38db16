#include "catalogue/explicit_layers.hpp"

#include <dirent.h>

#include <algorithm>
#include <memory>

#include "catalogue/xdg_search.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/file_ops.hpp"

namespace {

constexpr uint64_t layerManifestLimit = 16u << 20;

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

std::vector<ExplicitLayer> FindExplicitLayers(RegistryView, bool secure) {
    const XdgEnvironment env = ReadXdgEnvironment();
    std::vector<std::string> manifests;
    const char* layerPath = secure ? nullptr : std::getenv("XR_API_LAYER_PATH");
    if (layerPath != nullptr && *layerPath != '\0') {
        for (const std::string& folder : Entries(std::string(layerPath), "")) {
            for (std::string& path : JsonFiles(folder)) manifests.push_back(std::move(path));
        }
    } else {
        for (const std::string& base : BaseFolders(env, secure)) {
            for (std::string& path : JsonFiles(base + "/openxr/1/api_layers/explicit.d")) manifests.push_back(std::move(path));
        }
    }
    std::vector<ExplicitLayer> layers;
    for (const std::string& path : manifests) {
        std::optional<std::string> name;
        try {
            name = ExplicitLayerName(ReadFileBytes(path, layerManifestLimit));
        } catch (const Exception&) {
            continue;  // the loader reports a manifest it cannot open and goes on
        }
        if (!name) continue;
        const bool known = std::any_of(layers.begin(), layers.end(), [&](const ExplicitLayer& l) { return l.name == *name; });
        if (!known) layers.push_back({*name, path});
    }
    return layers;
}
