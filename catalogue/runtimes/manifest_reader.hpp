#pragma once
// Turns one registered OpenXR runtime manifest into a runtime, or into the reason it gives none.

#include <cstdint>
#include <exception>
#include <string>

#include "catalogue/runtimes/list.hpp"

enum class ManifestState {
    Usable,           // the library exists: the runtime is listed
    NoPath,           // the registered name is empty once trimmed
    ManifestMissing,  // the path names no existing file
    LibraryMissing,   // the library is found neither as it stands nor beside the manifest
    Unreadable,       // reading the manifest raised an error
};

struct ManifestReading {
    ManifestState state = ManifestState::NoPath;
    std::string name;         // the display name, or the manifest path when the manifest has none
    std::string libraryPath;  // as resolved, or the last tried when none exists (see LibraryLookup)
    int32_t iconIndex = -1;   // the family picture of `name`
    std::exception_ptr error; // Unreadable: what reading raised, to report or raise again
    std::string errorMessage; // Unreadable: that error's message, as the user sees it
};

// What the caller needs of the library's path.
enum class LibraryLookup {
    Resolve,    // the path as resolved: as it stands when that names a file, else behind the folder
    Existence,  // only whether either names a file; then `libraryPath` is the one found first
};

// Reads the manifest at `manifestPath` (as registered, trimmed): "runtime.name" and
// "runtime.library_path", the library resolved first against the current directory, then
// behind the manifest's folder. When the manifest holds no JSON value, or a member is not there
// (no object on the way, or no such member), that text counts as empty: the name falls back to
// the manifest path, and an empty library path names no library.
// Errors of the program's own kinds (EFileOpenError, EJsonParserError, EConvertError for a name
// or library path that holds null, an object or an array) are caught into the result; nothing
// else is.
ManifestReading ReadRuntimeManifest(const std::string& manifestPath, LibraryLookup lookup = LibraryLookup::Resolve);

// The entry for a Usable reading. `Active` is LowerCase(manifestPath) == activePathLower, byte
// for byte.
TOXR_Item RuntimeItem(const std::string& manifestPath, const ManifestReading& reading,
                      const std::string& activePathLower);

// Appends RuntimeItem to RuntimeList when the manifest gives a usable runtime, and leaves the
// list as it is otherwise. An error caught while reading is raised again, as it was raised.
void AddRuntimeFromManifest(const std::string& manifestPath, const std::string& activePathLower);
