#include "catalogue/manifest_reader.hpp"

#include <algorithm>
#include <optional>

#include "catalogue/runtime_family.hpp"
#include "catalogue/runtime_list.hpp"
#include "platform/file_ops.hpp"
#include "platform/json_reader.hpp"
#include "platform/manifest_text.hpp"
#include "platform/text.hpp"

namespace {

std::string MemberText(const std::optional<JsonValue>& document, std::string_view path) {
    if (!document) return {};
    const JsonValue* value = document->Find(path);
    return value == nullptr ? std::string() : value->ToText();
}

}  // namespace

void AddRuntimeFromManifest(const std::string& manifestPath, const std::string& activePathLower) {
    if (manifestPath.empty()) return;
    if (!FileExists(manifestPath)) return;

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
    // names no file.
    if (!FileExists(libraryPath)) libraryPath = FolderOf(manifestPath) + libraryPath;
    if (!FileExists(libraryPath)) return;

    TOXR_Item item;
    item.Active = LowerCase(manifestPath) == activePathLower;
    item.ManifestPath = manifestPath;
    item.Name = displayName;
    item.IconIndex = RuntimeFamilyIconIndex(LowerCase(displayName));
    RuntimeList.push_back(std::move(item));
}
