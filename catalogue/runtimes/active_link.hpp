#pragma once
// Making a runtime active on Linux: the loader's active files in one configuration folder become
// symbolic links to the runtime's manifest. A link, not a copy, so that a relative
// "library_path" still counts from the manifest's own folder (the loader resolves it against the
// link's target). Each name is replaced atomically: a new link made beside it, then renamed over
// it, so that an application starting meanwhile finds the old runtime or the new one, never none.

#include <string>
#include <string_view>
#include <vector>

struct KeptFile {
    std::string from;  // ".../active_runtime.json"
    std::string to;    // ".../kept-20261217T121500Z-active_runtime.json"
};

struct ActiveLinkWrite {
    std::vector<std::string> written;  // the links made, "active_runtime.<arch>.json" first
    std::vector<KeptFile> kept;        // regular files that were there and are kept beside
};

// Points "active_runtime.<arch>.json" and "active_runtime.json" in `folder` (made with its parents
// when missing) at `manifestPath`. A regular file found under either name is kept under a name of
// its own ("kept-<UTC time>-<name>", hard-linked, so it is never missing on the way), unless its
// bytes are those of one of `knownManifests` at another path, a copy that loses nothing. Raises
// EFileWriteError with the path, the system's text and its errno (EACCES for a folder of root's).
ActiveLinkWrite WriteActiveLinks(const std::string& folder, const std::string& manifestPath, std::string_view arch,
                                 const std::vector<std::string>& knownManifests);

// Makes `folder` with its parents where they are missing (0755); raises EFileWriteError as above.
void MakeActiveFolder(const std::string& folder);
