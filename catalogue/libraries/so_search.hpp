#pragma once
// Where the dynamic linker (glibc's ld.so) finds a library that a runtime needs, by its rules for
// a name without a slash: the requesting library's DT_RPATH (only when it has no DT_RUNPATH),
// LD_LIBRARY_PATH, its DT_RUNPATH, /etc/ld.so.cache, then the default folders. $ORIGIN (also
// ${ORIGIN}) in RPATH and RUNPATH is the requesting library's folder. A name with a slash is a
// path, taken as it stands. The checks of a candidate file are the caller's (`fits`: the file
// exists and is an ELF object of the program's class and machine; the linker skips others).

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct Requester {
    std::string folder;                  // for $ORIGIN
    std::optional<std::string> rpath;    // DT_RPATH
    std::optional<std::string> runpath;  // DT_RUNPATH
};

struct LibraryFound {
    std::string path;
    std::string how;  // "LD_LIBRARY_PATH", "DT_RUNPATH", "DT_RPATH", "ld.so.cache", "default folder", "path"
};

// The first candidate that `fits`, or nullopt. `cacheLookup` gives the cache's files for a name.
std::optional<LibraryFound> FindSharedLibrary(const std::string& name, const Requester& requester,
                                              const std::optional<std::string>& ldLibraryPath,
                                              const std::function<std::vector<std::string>(const std::string&)>& cacheLookup,
                                              const std::vector<std::string>& defaultFolders,
                                              const std::function<bool(const std::string&)>& fits);

// The folders of an RPATH, RUNPATH or LD_LIBRARY_PATH text, with $ORIGIN and ${ORIGIN} replaced
// by `origin`; an empty entry is the current folder, as the linker reads it.
std::vector<std::string> SearchFolders(const std::string& text, const std::string& origin);

// glibc's default folders on this machine, Debian's multiarch folders first:
// {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib", "/usr/lib"} on x86_64.
std::vector<std::string> DefaultLibraryFolders();
