#include "catalogue/explicit_layers.hpp"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/errors.hpp"
#include "platform/os/environment_win.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/registry_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

constexpr const char* explicitLayersKey = "Software\\Khronos\\OpenXR\\1\\ApiLayers\\Explicit";
constexpr uint64_t layerManifestLimit = 16u << 20;

bool EndsWithJson(const std::string& path) { return path.size() >= 5 && path.compare(path.size() - 5, 5, ".json") == 0; }

// The manifest paths of one hive as the loader's loop takes them: it never resets the data
// size it passes, so data larger than the value before it ends the enumeration, and a value
// name longer than its buffer of 1023 units ends it too. A value name may list several paths,
// separated by ';'.
std::vector<std::string> RegisteredManifests(RegistryRoot root, RegistryView view) {
    TRegistry registry(KEY_READ, view, root);
    std::vector<std::string> paths;
    if (!registry.OpenKeyReadOnly(explicitLayersKey)) return paths;
    std::vector<RegistryEntry> values;
    try {
        values = registry.GetValues();
    } catch (const ERegistryException&) {
        return paths;
    }
    size_t dataSize = sizeof(DWORD);
    for (const RegistryEntry& entry : values) {
        if (entry.value.data.size() > dataSize || Widen(entry.name).size() > 1023) break;
        dataSize = entry.value.data.size();
        if (dataSize != sizeof(DWORD) || std::any_of(entry.value.data.begin(), entry.value.data.end(), [](uint8_t b) { return b != 0; }))
            continue;
        for (size_t begin = 0;;) {
            const size_t end = entry.name.find(';', begin);
            const std::string path = entry.name.substr(begin, end - begin);
            if (EndsWithJson(path) && FileExists(path)) paths.push_back(path);
            if (end == std::string::npos) break;
            begin = end + 1;
        }
    }
    return paths;
}

// Every "*.json" of each folder of the list, in the order the folder gives them.
std::vector<std::string> ManifestsInFolders(const std::string& folders) {
    std::vector<std::string> paths;
    for (size_t begin = 0;;) {
        const size_t end = folders.find(';', begin);
        const std::string folder = folders.substr(begin, end - begin);
        std::error_code error;
        for (std::filesystem::directory_iterator it(std::filesystem::u8path(folder), error), last; !error && it != last;
             it.increment(error)) {
            const std::u8string name = it->path().u8string();
            const std::string path(name.begin(), name.end());
            if (EndsWithJson(path) && FileExists(path)) paths.push_back(path);
        }
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return paths;
}

}  // namespace

std::vector<ExplicitLayer> FindExplicitLayers(RegistryView view, bool elevated) {
    std::vector<std::string> manifests;
    const std::optional<std::string> layerPath = elevated ? std::nullopt : EnvironmentVariable("XR_API_LAYER_PATH");
    if (layerPath && !layerPath->empty()) {
        manifests = ManifestsInFolders(*layerPath);
    } else {
        manifests = RegisteredManifests(RegistryRoot::LocalMachine, view);
        if (!elevated) {
            for (std::string& path : RegisteredManifests(RegistryRoot::CurrentUser, view)) manifests.push_back(std::move(path));
        }
    }
    std::vector<ExplicitLayer> layers;
    for (const std::string& path : manifests) {
        std::optional<std::string> name;
        try {
            name = ExplicitLayerName(ReadFileBytes(path, layerManifestLimit));
        } catch (const Exception&) {
            continue;  // the loader skips a manifest it cannot open
        }
        if (!name) continue;
        const bool known = std::any_of(layers.begin(), layers.end(), [&](const ExplicitLayer& l) { return l.name == *name; });
        if (!known) layers.push_back({*name, path});
    }
    return layers;
}
