#include "catalogue/runtimes/installed.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_set>

#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

// A runtime manifest is about a kilobyte; a file far larger is no manifest to list.
constexpr uint64_t manifestReadLimit = 16u << 20;

std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

std::vector<std::string> JsonFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) return names;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.size() > 5 && name.ends_with(".json") && !IsActiveFileName(name)) names.emplace_back(name);
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

// A JSON object with a "runtime" member, or a file that is no JSON at all (shown with its error).
bool LooksLikeRuntimeManifest(const std::string& path) {
    if (!FileExists(path)) return false;
    try {
        const std::optional<JsonValue> document = ReadJson(ReadFileBytes(path, manifestReadLimit));
        return document && document->Find("runtime") != nullptr;
    } catch (const EJsonParserError&) {
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Each real file once, where it was first found; a set keeps 20,000 manifests from costing
// 200 million comparisons.
class Collector {
public:
    void Add(const std::string& path, const std::string& foundIn) {
        std::string real = RealPath(path);
        if (!seen.insert(real).second) return;
        manifests.push_back({path, std::move(real), foundIn});
    }
    std::vector<InstalledManifest> manifests;

private:
    std::unordered_set<std::string> seen;
};

}  // namespace

bool IsActiveFileName(std::string_view fileName) {
    return fileName.starts_with("active_runtime.") && fileName.ends_with(".json");
}

std::vector<InstalledManifest> FindInstalledManifests(const XdgEnvironment& env, const ActiveFileSearch& search) {
    Collector collector;
    for (const std::string& folder : RuntimeManifestFolders(env)) {
        for (const std::string& name : JsonFilesIn(folder)) {
            const std::string path = folder + "/" + name;
            if (LooksLikeRuntimeManifest(path)) collector.Add(path, folder);
        }
    }

    std::vector<std::string> libraries;
    for (const std::string& steam : SteamFolders(env)) {
        if (!FileExists(steam + "/steamapps/libraryfolders.vdf")) {
            libraries.push_back(steam);
            continue;
        }
        std::vector<std::string> listed;
        try {
            listed = SteamLibraryPaths(ReadFileBytes(steam + "/steamapps/libraryfolders.vdf", manifestReadLimit));
        } catch (const Exception&) {
        }
        // The Steam folder is its own first library, also where the file forgets to say so.
        libraries.push_back(steam);
        for (std::string& library : listed) libraries.push_back(std::move(library));
    }
    for (const std::string& library : libraries) {
        const std::string manifest = library + "/steamapps/common/SteamVR/steamxr_linux64.json";
        if (FileExists(manifest)) collector.Add(manifest, "Steam library " + library);
    }

    for (const ProbedCandidate& probed : search.candidates)
        if (probed.state == CandidateState::Exists && probed.regularFile)
            collector.Add(probed.isLink ? probed.realPath : probed.candidate.path, "active file " + probed.candidate.path);
    return std::move(collector.manifests);
}
