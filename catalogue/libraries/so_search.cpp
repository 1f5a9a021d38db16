/*
 * Finds a needed library name as the dynamic linker would, with the cache and the file checks
 * supplied by the caller. SearchFolders splits a path list and substitutes $ORIGIN, and
 * DefaultLibraryFolders gives this machine's last folders. FindSharedLibrary tries each source in
 * the linker's order and returns the first candidate `fits` accepts, with the source's name.
 */
#include "catalogue/libraries/so_search.hpp"

namespace {

// Scanning resumes just past each inserted `by`, so an origin that itself contains the token is
// not expanded again.
std::string Replace(std::string text, const std::string& token, const std::string& by) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size()))
        text.replace(at, token.size(), by);
    return text;
}

}  // namespace

std::vector<std::string> SearchFolders(const std::string& text, const std::string& origin) {
    std::vector<std::string> folders;
    size_t start = 0;
    // `start <= text.size()` lets a trailing empty entry through: "a::b:" gives {"a", ".", "b",
    // "."}, and an empty text gives {"."}.
    while (start <= text.size()) {
        const size_t end = std::min(text.find(':', start), text.size());
        std::string entry = text.substr(start, end - start);
        // Tokens are replaced anywhere in an entry and the result is not normalised:
        // "$ORIGIN/../lib" with origin "/opt/rt" gives "/opt/rt/../lib".
        entry = Replace(Replace(entry, "${ORIGIN}", origin), "$ORIGIN", origin);
        folders.push_back(entry.empty() ? "." : entry);
        start = end + 1;
    }
    return folders;
}

std::vector<std::string> DefaultLibraryFolders() {
#if defined(__x86_64__)
    const std::string triplet = "x86_64-linux-gnu";
#elif defined(__aarch64__)
    const std::string triplet = "aarch64-linux-gnu";
#elif defined(__i386__)
    const std::string triplet = "i386-linux-gnu";
#elif defined(__arm__)
    const std::string triplet = "arm-linux-gnueabihf";
#else
    const std::string triplet = "";
#endif
    std::vector<std::string> folders;
    // Without a known triplet only /lib and /usr/lib are searched.
    if (!triplet.empty()) folders = {"/lib/" + triplet, "/usr/lib/" + triplet};
    folders.push_back("/lib");
    folders.push_back("/usr/lib");
    return folders;
}

std::optional<LibraryFound> FindSharedLibrary(const std::string& name, const Requester& requester,
                                              const std::optional<std::string>& ldLibraryPath,
                                              const std::function<std::vector<std::string>(const std::string&)>& cacheLookup,
                                              const std::vector<std::string>& defaultFolders,
                                              const std::function<bool(const std::string&)>& fits) {
    // A name with a slash skips every search, a relative one like "./x.so" too, and only `fits`
    // decides.
    if (name.find('/') != std::string::npos) {
        if (fits(name)) return LibraryFound{name, "path"};
        return std::nullopt;
    }
    const auto inFolders = [&](const std::vector<std::string>& folders, const char* how) -> std::optional<LibraryFound> {
        for (const std::string& folder : folders) {
            const std::string candidate = folder + "/" + name;
            if (fits(candidate)) return LibraryFound{candidate, how};
        }
        return std::nullopt;
    };
    // A RUNPATH that is present but empty still turns RPATH off, and is then searched as the
    // current folder.
    if (requester.rpath && !requester.runpath)
        if (auto found = inFolders(SearchFolders(*requester.rpath, requester.folder), "DT_RPATH")) return found;
    // An empty LD_LIBRARY_PATH is skipped entirely, unlike an empty RPATH or RUNPATH; its $ORIGIN
    // is also expanded to the requester's folder.
    if (ldLibraryPath && !ldLibraryPath->empty())
        if (auto found = inFolders(SearchFolders(*ldLibraryPath, requester.folder), "LD_LIBRARY_PATH")) return found;
    if (requester.runpath)
        if (auto found = inFolders(SearchFolders(*requester.runpath, requester.folder), "DT_RUNPATH")) return found;
    // Cache entries are tried in the cache's order, and each must still pass `fits`.
    for (const std::string& path : cacheLookup(name))
        if (fits(path)) return LibraryFound{path, "ld.so.cache"};
    return inFolders(defaultFolders, "default folder");
}
