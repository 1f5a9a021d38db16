/*
 * Reproduces as pure string work how the loader reads paths. It splits the "ActiveRuntime" list,
 * classifies and resolves a manifest's library_path, and rewrites a path for 32-bit file-system
 * redirection. RootName and ParentPath follow std::filesystem's Windows decomposition and feed
 * LibraryBesideManifest. Replace performs a case-insensitive, whole-folder prefix swap for
 * PathForView.
 */
#include "catalogue/loader/paths.hpp"

#include <algorithm>

#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool StartsWithDrive(std::string_view path) { return path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':'; }

bool StartsWithTwoSeparators(std::string_view path) {
    return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

// std::filesystem's root name on Windows: "C:", or "\\server" of a network path.
std::string_view RootName(std::string_view path) {
    // The drive is checked first, so the drive-relative "C:foo" still has root "C:".
    if (StartsWithDrive(path)) return path.substr(0, 2);
    // A third separator means no server name follows, so "\\\\\\x" has no root. "\\\\?\\C:\\x" has
    // the root "\\\\?".
    if (StartsWithTwoSeparators(path) && path.size() > 2 && !IsSeparator(path[2])) {
        const auto end = std::find_if(path.begin() + 2, path.end(), IsSeparator);
        return path.substr(0, static_cast<size_t>(end - path.begin()));
    }
    return {};
}

// std::filesystem's parent_path: everything before the last name, keeping a root's own
// separator ("C:\\m.json" -> "C:\\").
std::string_view ParentPath(std::string_view path) {
    const std::string_view root = RootName(path);
    size_t end = path.size();
    while (end > root.size() && !IsSeparator(path[end - 1])) --end;  // the name
    const size_t afterRoot = root.size() + (end > root.size() && IsSeparator(path[root.size()]) ? 1 : 0);
    while (end > afterRoot && IsSeparator(path[end - 1])) --end;      // its separators
    return path.substr(0, std::max(end, std::min(afterRoot, path.size())));
}

std::string LowerWithBackslashes(std::string_view path) {
    std::string text = LowerCase(path);
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// `path` with `folder` replaced by `replacement` when it starts with that folder as a whole.
bool Replace(std::string& path, const std::string& folder, const std::string& replacement) {
    const std::string lower = LowerWithBackslashes(path);
    const std::string prefix = LowerWithBackslashes(folder);
    if (lower.compare(0, prefix.size(), prefix) != 0) return false;
    // The match must end at a folder boundary, so "...\\System32x\\a" is not treated as inside
    // System32.
    if (lower.size() > prefix.size() && lower[prefix.size()] != '\\') return false;
    // The remainder keeps its own letter case; only the matched folder takes the replacement's
    // spelling.
    path = replacement + path.substr(prefix.size());
    return true;
}

}  // namespace

std::vector<std::string> LoaderPathList(std::string_view text) {
    std::vector<std::string> paths;
    size_t start = 0;
    // Using "<=" lets the part after the last ";" be read. An empty text runs once and adds
    // nothing.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        if (end > start) paths.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

bool IsFullyQualifiedPath(std::string_view path) {
    // A drive needs a separator after it, because "C:foo" depends on the drive's current folder. A
    // single leading separator, as in "\\foo", depends on the current drive, so neither counts.
    return (StartsWithDrive(path) && path.size() >= 3 && IsSeparator(path[2])) || StartsWithTwoSeparators(path);
}

bool HasJsonSuffix(std::string_view path) {
    constexpr std::string_view suffix = ".json";
    return path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

LibraryPathKind KindOfLibraryPath(std::string_view libraryPath) {
    // Either kind of slash makes a path non-bare, so "bin/rt.dll" is Relative.
    if (std::none_of(libraryPath.begin(), libraryPath.end(), IsSeparator)) return LibraryPathKind::Bare;
    return IsFullyQualifiedPath(libraryPath) ? LibraryPathKind::Absolute : LibraryPathKind::Relative;
}

std::string LibraryBesideManifest(std::string_view manifestPath, std::string_view libraryPath) {
    const std::string_view parent = ParentPath(manifestPath);
    const std::string_view libraryRoot = RootName(libraryPath);
    // A library path rooted on another drive is returned unchanged. "D:x.dll" beside
    // "C:\\rt\\m.json" stays "D:x.dll".
    if (!libraryRoot.empty() && libraryRoot != RootName(parent)) return std::string(libraryPath);
    const std::string_view relative = libraryPath.substr(libraryRoot.size());
    // A leading separator keeps only the manifest's root: "\\bin\\rt.dll" gives "C:\\bin\\rt.dll".
    if (!relative.empty() && IsSeparator(relative.front())) return std::string(RootName(parent)) + std::string(relative);
    std::string combined(parent);
    // No backslash is added after a parent that already ends in one, such as "C:\\", or after a
    // bare drive "C:", which would otherwise change its meaning.
    if (!combined.empty() && !IsSeparator(combined.back()) && combined != RootName(parent)) combined += '\\';
    return combined + std::string(relative);
}

std::string BareLibraryFileName(std::string_view name) {
    // A point anywhere counts, so "rt.v2" stays as written and gets no ".dll".
    if (name.find('.') != std::string_view::npos) return std::string(name);
    return std::string(name) + ".dll";
}

std::string PathForView(std::string_view path, RegistryView view, std::string_view windowsFolder) {
    std::string result(path);
    if (view != RegistryView::Bits32 || windowsFolder.empty()) return result;
    const std::string windows(windowsFolder);
    // Sysnative is tried first and returns at once, so its rewritten System32 path is not
    // redirected again to SysWOW64.
    if (Replace(result, windows + "\\Sysnative", windows + "\\System32")) return result;
    Replace(result, windows + "\\System32", windows + "\\SysWOW64");
    return result;
}

std::string ShownLibraryPath(std::string_view manifestPath, std::string_view libraryPath) {
    std::string path(libraryPath);
    std::replace(path.begin(), path.end(), '/', '\\');
    // Bare and absolute paths only have their slashes turned; the ".\\" test below therefore also
    // catches "./", which was converted above.
    if (KindOfLibraryPath(libraryPath) != LibraryPathKind::Relative) return path;
    if (path.rfind(".\\", 0) == 0) path.erase(0, 2);
    return FolderOf(manifestPath) + path;
}
