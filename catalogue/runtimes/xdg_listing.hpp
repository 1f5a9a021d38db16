#pragma once
// Every installed runtime of a Linux machine, listed with the states the console tools show on
// either system (usable, manifest missing, library missing, the manifest's error), and which one
// the loader takes: the Linux counterpart of ListRuntimes(ReadRegistration(view)).
//
//     const XdgListing machine = ListXdgRuntimes(ReadXdgEnvironment(), LoaderArchName());
//     if (const ListedRuntime* active = ActiveEntry(machine.listing)) Show(active->manifestPath);

#include <string>

#include "catalogue/libraries/so_check.hpp"
#include <string_view>
#include <vector>

#include "catalogue/loader/active_file_probe.hpp"
#include "catalogue/runtimes/installed.hpp"
#include "catalogue/runtimes/listing.hpp"

struct XdgListing {
    std::string arch;                        // the loader's name for the machine: "x86_64"
    ActiveFileSearch search;                 // the active files, probed
    std::vector<InstalledManifest> installed;  // where each entry of `listing` was found, in its order
    // One entry per installed manifest, indexed from 0 in that order; `registeredName` and
    // `manifestPath` are the path it was found at, `data` is empty. The active entry is the one
    // whose manifest loader 1.0.20 takes (by real path), or XR_RUNTIME_JSON's when that is set.
    RuntimeListing listing;
    // The file loader 1.0.20 takes: XR_RUNTIME_JSON, or the first existing active file; empty
    // when there is none.
    std::string activeFile;
};

XdgListing ListXdgRuntimes(const XdgEnvironment& env, std::string_view arch);

// A manifest that is not listed, added at the end of `listing` (with the next index), read and
// judged as the listed ones are: so any runtime manifest can be chosen, found by the loader's
// search or not. `realPath` is its path behind every link.
const ListedRuntime& AddXdgManifest(RuntimeListing& listing, const std::string& realPath, const XdgEnvironment& env);

// A runtime manifest read on Linux: "runtime.name" (the path when it has none) and
// "runtime.library_path" resolved as the loader resolves it: a full path as it stands, a
// relative one from the manifest's real folder (behind its links), a bare name on the dynamic
// linker's search (`files` holds its cache). The state is LibraryMissing when that names no file.
ManifestReading ReadXdgManifest(const std::string& manifestPath, const XdgEnvironment& env, SharedLibraryFiles& files);
