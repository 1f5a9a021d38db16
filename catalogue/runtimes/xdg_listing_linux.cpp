/*
 * Builds the Linux listing of runtimes. It probes the active files, finds installed manifests,
 * adds the active file when no installed manifest shares its real path, and reads and judges each
 * manifest as the loader would. ReadXdgManifest resolves a manifest's name and library into a
 * ManifestReading. ListXdgRuntimes numbers the entries and marks the active one by real path, and
 * AddXdgManifest appends one more entry. Each builder shares one SharedLibraryFiles between
 * reading and JudgeForXdgLoader.
 */
#include "catalogue/runtimes/xdg_listing.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "catalogue/libraries/so_search.hpp"
#include "catalogue/loader/manifest_text.hpp"
#include "catalogue/runtimes/family.hpp"
#include "catalogue/runtimes/xdg_check.hpp"
#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

std::string MemberText(const std::optional<JsonValue>& document, std::string_view path) {
    if (!document) return {};
    const JsonValue* value = document->Find(path);
    // A missing document or member gives empty text, which ReadXdgManifest treats as absent.
    return value == nullptr ? std::string() : value->ToText();
}

// A bare name as the dynamic linker finds it for the loader, which has no RPATH of its own.
std::string SearchedLibrary(const std::string& name, const XdgEnvironment& env, SharedLibraryFiles& files) {
    const std::optional<LibraryFound> found =
        FindSharedLibrary(name, Requester{}, env.libraryPath, [&](const std::string& wanted) { return files.CacheFiles(wanted); },
                          DefaultLibraryFolders(), FileExists);
    // When the search finds nothing, the bare name comes back unchanged, and ReadXdgManifest's
    // existence check then tests it as it stands.
    return found ? found->path : name;
}

}  // namespace

ManifestReading ReadXdgManifest(const std::string& manifestPath, const XdgEnvironment& env, SharedLibraryFiles& files) {
    ManifestReading reading;
    // An empty path returns the reading with nothing set.
    if (manifestPath.empty()) return reading;
    if (!FileExists(manifestPath)) {
        reading.state = ManifestState::ManifestMissing;
        return reading;
    }
    try {
        const std::optional<JsonValue> document = ReadJson(ReadManifestText(manifestPath));
        reading.name = Trim(MemberText(document, "runtime.name"));
        if (reading.name.empty()) reading.name = manifestPath;
        const std::string library = MemberText(document, "runtime.library_path");
        if (library.empty()) {
            reading.libraryPath = "";
        } else if (library.front() == '/') {
            reading.libraryPath = library;
        } else if (library.find('/') != std::string::npos) {
            const std::string real = RealPath(manifestPath);
            // A relative path with a folder is joined after the last slash of the manifest's real
            // path: /home/u/rt/m.json and "lib/x.so" give /home/u/rt/lib/x.so.
            reading.libraryPath = real.substr(0, real.rfind('/') + 1) + library;
        } else {
            reading.libraryPath = SearchedLibrary(library, env, files);
        }
        reading.state = FileExists(reading.libraryPath) ? ManifestState::Usable : ManifestState::LibraryMissing;
        reading.iconIndex = RuntimeFamilyIconIndex(LowerCase(reading.name));
    } catch (const Exception& error) {
        // Everything read before the failure is discarded, so an Unreadable reading carries only
        // the error and its message.
        reading = ManifestReading{};
        reading.state = ManifestState::Unreadable;
        reading.error = std::current_exception();
        reading.errorMessage = error.Message();
    }
    return reading;
}

XdgListing ListXdgRuntimes(const XdgEnvironment& env, std::string_view arch) {
    XdgListing machine;
    machine.arch = std::string(arch);
    machine.search = ProbeActiveFiles(env, arch);
    std::string activeReal;
    if (machine.search.runtimeJson) {
        machine.activeFile = *machine.search.runtimeJson;
        activeReal = RealPath(machine.activeFile);
    } else if (const ProbedCandidate* legacy = machine.search.Legacy()) {
        machine.activeFile = legacy->candidate.path;
        activeReal = legacy->realPath;
    }
    machine.installed = FindInstalledManifests(env, machine.search);
    // The active file is added only if it exists and no installed manifest has the same real path,
    // so a manifest reached through a link is not listed twice.
    if (!activeReal.empty() && FileExists(machine.activeFile)) {
        const bool listed = std::any_of(machine.installed.begin(), machine.installed.end(),
                                        [&](const InstalledManifest& manifest) { return manifest.realPath == activeReal; });
        if (!listed) machine.installed.push_back({machine.activeFile, activeReal, "XR_RUNTIME_JSON"});
    }
    // The listing takes the registry listing's shape: the machine view, with both key flags set
    // because no registry is read.
    machine.listing.view = RegistryView::Machine;
    machine.listing.registeredKeyOpened = true;
    machine.listing.active.keyOpened = true;
    SharedLibraryFiles files(env);  // the linker's cache and each library read once for every entry
    int32_t index = 0;
    for (const InstalledManifest& manifest : machine.installed) {
        ListedRuntime entry;
        entry.registeredName = manifest.path;
        entry.manifestPath = manifest.path;
        entry.reading = ReadXdgManifest(manifest.path, env, files);
        // Indices follow installed order from 0; these are the numbers MatchRuntime's index rule
        // compares.
        entry.tolvaneIndex = index++;
        entry.active = !activeReal.empty() && manifest.realPath == activeReal;
        machine.listing.runtimes.push_back(std::move(entry));
    }
    JudgeForXdgLoader(machine.listing, files);
    return machine;
}

const ListedRuntime& AddXdgManifest(RuntimeListing& listing, const std::string& realPath, const XdgEnvironment& env) {
    ListedRuntime entry;
    entry.registeredName = realPath;
    entry.manifestPath = realPath;
    SharedLibraryFiles files(env);
    entry.reading = ReadXdgManifest(realPath, env, files);
    entry.tolvaneIndex = static_cast<int32_t>(listing.runtimes.size());
    listing.runtimes.push_back(std::move(entry));
    // Judges the whole listing again, not only the new entry. The returned reference holds only
    // until the listing's vector next grows.
    JudgeForXdgLoader(listing, files);
    return listing.runtimes.back();
}
