#include "catalogue/runtimes/installed.hpp"

#include "platform/base/key_values.hpp"

namespace {

// "/games/steam" on Linux, "D:\\SteamLibrary" on Windows.
bool IsFullPath(const std::string& path) {
    return (!path.empty() && path.front() == '/') || (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
}

}  // namespace

std::vector<std::string> SteamLibraryPaths(std::string_view libraryFoldersText) {
    std::vector<std::string> paths;
    const KeyValuesReading reading = ReadKeyValues(libraryFoldersText);
    for (const KeyValue& root : reading.roots) {
        for (const KeyValue& entry : root.children) {
            // Older Steam versions wrote "1" "/path" directly; newer ones a block with "path".
            if (!entry.isBlock && IsFullPath(entry.value)) paths.push_back(entry.value);
            if (std::optional<std::string> path = entry.Value("path"); entry.isBlock && path && !path->empty())
                paths.push_back(std::move(*path));
        }
    }
    return paths;
}
