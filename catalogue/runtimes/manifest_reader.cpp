#include "catalogue/runtimes/manifest_reader.hpp"

#include <algorithm>
#include <optional>

#include "catalogue/loader/manifest_text.hpp"
#include "catalogue/runtimes/family.hpp"
#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"

namespace {

std::string MemberText(const std::optional<JsonValue>& document, std::string_view path) {
    if (!document) return {};
    const JsonValue* value = document->Find(path);
    return value == nullptr ? std::string() : value->ToText();
}

bool IsRelative(std::string_view path) {
    return !(path.size() >= 2 && path[1] == ':') && !path.starts_with('\\');
}

void ReadInto(ManifestReading& reading, const std::string& manifestPath, LibraryLookup lookup) {
    // The text and the document live only for this call, also when an error leaves it.
    const std::optional<JsonValue> document = ReadJson(ReadManifestText(manifestPath));
    std::string displayName = Trim(MemberText(document, "runtime.name"));
    std::string libraryPath = Trim(MemberText(document, "runtime.library_path"));

    if (displayName.empty()) displayName = manifestPath;

    std::replace(libraryPath.begin(), libraryPath.end(), '/', '\\');
    libraryPath = Trim(libraryPath);
    if (libraryPath.rfind(".\\", 0) == 0) libraryPath = Trim(std::string_view(libraryPath).substr(2));

    // Tried first as it stands, so a relative path is found in the current directory before
    // the manifest's folder. The folder goes in front of absolute paths too; that simply
    // names no file. When only existence counts, a relative path is tried beside the manifest
    // first: a name looked up in the current directory costs most when it is not there (in a
    // system folder of thousands of files above all), and either order gives the same answer.
    const std::string besideManifest = FolderOf(manifestPath) + libraryPath;
    bool found;
    if (lookup == LibraryLookup::Existence && IsRelative(libraryPath)) {
        const bool beside = FileExists(besideManifest);
        found = beside || FileExists(libraryPath);
        if (beside || !found) libraryPath = besideManifest;
    } else {
        if (!FileExists(libraryPath)) libraryPath = besideManifest;
        found = FileExists(libraryPath);
    }
    reading.state = found ? ManifestState::Usable : ManifestState::LibraryMissing;
    reading.name = std::move(displayName);
    reading.libraryPath = std::move(libraryPath);
    reading.iconIndex = RuntimeFamilyIconIndex(LowerCase(reading.name));
}

}  // namespace

ManifestReading ReadRuntimeManifest(const std::string& manifestPath, LibraryLookup lookup) {
    ManifestReading reading;
    if (manifestPath.empty()) return reading;
    if (!FileExists(manifestPath)) {
        reading.state = ManifestState::ManifestMissing;
        return reading;
    }
    try {
        ReadInto(reading, manifestPath, lookup);
    } catch (const Exception& error) {
        reading = ManifestReading{};
        reading.state = ManifestState::Unreadable;
        reading.error = std::current_exception();
        reading.errorMessage = error.Message();
    }
    return reading;
}

TOXR_Item RuntimeItem(const std::string& manifestPath, const ManifestReading& reading,
                      const std::string& activePathLower) {
    TOXR_Item item;
    item.Active = LowerCase(manifestPath) == activePathLower;
    item.ManifestPath = manifestPath;
    item.Name = reading.name;
    item.IconIndex = reading.iconIndex;
    return item;
}

void AddRuntimeFromManifest(const std::string& manifestPath, const std::string& activePathLower) {
    const ManifestReading reading = ReadRuntimeManifest(manifestPath, LibraryLookup::Existence);
    if (reading.error) std::rethrow_exception(reading.error);
    if (reading.state == ManifestState::Usable) RuntimeList.push_back(RuntimeItem(manifestPath, reading, activePathLower));
}
