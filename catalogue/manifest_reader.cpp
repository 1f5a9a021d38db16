/*
 * Reads one registered runtime manifest into a ManifestReading and, when the reading is usable,
 * appends a TOXR_Item for it to RuntimeList. ReadRuntimeManifest checks that the path exists, then
 * ReadInto parses the JSON, resolves the library path and picks an icon slot. Errors thrown while
 * reading are caught and kept in the reading, so AddRuntimeFromManifest can rethrow them without
 * having added anything.
 */
#include "catalogue/manifest_reader.hpp"

#include <algorithm>
#include <optional>

#include "catalogue/manifest_text.hpp"
#include "catalogue/runtime_family.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/json_reader.hpp"
#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// A missing document, or a path that Find cannot resolve, gives empty text; any error from ToText
// passes through to the caller.
std::string MemberText(const std::optional<JsonValue>& document, std::string_view path) {
    if (!document) return {};
    const JsonValue* value = document->Find(path);
    return value == nullptr ? std::string() : value->ToText();
}

void ReadInto(ManifestReading& reading, const std::string& manifestPath) {
    // The text and the document live only for this call, also when an error leaves it.
    const std::optional<JsonValue> document = ReadJson(ReadManifestText(manifestPath));
    std::string displayName = Trim(MemberText(document, "runtime.name"));
    std::string libraryPath = Trim(MemberText(document, "runtime.library_path"));

    if (displayName.empty()) displayName = manifestPath;

    std::replace(libraryPath.begin(), libraryPath.end(), '/', '\\');
    libraryPath = Trim(libraryPath);
    // Slashes were already turned into backslashes, so "./bin/rt.dll" and ".\bin\rt.dll" both
    // become "bin\rt.dll" before the lookups below.
    if (libraryPath.rfind(".\\", 0) == 0) libraryPath = Trim(std::string_view(libraryPath).substr(2));

    // Tried first as it stands, so a relative path is found in the current directory before
    // the manifest's folder. The folder goes in front of absolute paths too; that simply
    // names no file.
    if (!FileExists(libraryPath)) libraryPath = FolderOf(manifestPath) + libraryPath;

    reading.state = FileExists(libraryPath) ? ManifestState::Usable : ManifestState::LibraryMissing;
    reading.name = std::move(displayName);
    reading.libraryPath = std::move(libraryPath);
    // The icon slot comes from the lower-cased final name, so a manifest path used as the name is
    // matched too.
    reading.iconIndex = RuntimeFamilyIconIndex(LowerCase(reading.name));
}

}  // namespace

ManifestReading ReadRuntimeManifest(const std::string& manifestPath) {
    ManifestReading reading;
    // An empty path gives a default-constructed reading without touching the file system.
    if (manifestPath.empty()) return reading;
    if (!FileExists(manifestPath)) {
        reading.state = ManifestState::ManifestMissing;
        return reading;
    }
    try {
        ReadInto(reading, manifestPath);
    } catch (const Exception& error) {
        // The reading is reset first, so no field half-set by ReadInto survives; the exception is
        // kept for rethrowing and its message for display.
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
    // Only manifestPath is lower-cased here, so the caller must pass activePathLower already
    // lower-cased.
    item.Active = LowerCase(manifestPath) == activePathLower;
    item.ManifestPath = manifestPath;
    item.Name = reading.name;
    item.IconIndex = reading.iconIndex;
    return item;
}

void AddRuntimeFromManifest(const std::string& manifestPath, const std::string& activePathLower) {
    const ManifestReading reading = ReadRuntimeManifest(manifestPath);
    // Rethrowing makes read errors reach the caller with RuntimeList unchanged; only Usable
    // readings are added, so ManifestMissing and LibraryMissing readings are dropped silently.
    if (reading.error) std::rethrow_exception(reading.error);
    if (reading.state == ManifestState::Usable) RuntimeList.push_back(RuntimeItem(manifestPath, reading, activePathLower));
}
