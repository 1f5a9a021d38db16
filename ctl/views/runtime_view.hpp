#pragma once
// One view of the machine's runtimes as every command sees it: on Windows a registry view (x64
// or x86) and its listing; on Linux the one listing of the XDG folders, with what a view of
// files adds: the file the loader takes, what it is, and where each manifest was found.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/runtimes/listing.hpp"

// What the file the loader takes is: a link and what it holds, or a file of its own.
struct ActiveFileKind {
    std::string type;   // "link", "file", "XR_RUNTIME_JSON"
    std::string value;  // the link's text, or the path
};

struct FileViewFacts {
    std::string activeFile;                    // the file the loader takes; "" when there is none
    std::optional<ActiveFileKind> activeKind;  // nullopt when there is none
    std::vector<std::string> foundIn;          // where each entry of the listing was found, in its order
};

struct RuntimeView {
    RuntimeListing listing;
    // nullopt for a registry view, where "ActiveRuntime" is the one place and entries are registered.
    std::optional<FileViewFacts> files;
};

// Registry views: each listing as it was read, with nothing more.
std::vector<RuntimeView> RegistryViews(std::vector<RuntimeListing> listings);

// The listings of `views`, in their order, for the plans that choose among entries.
std::vector<RuntimeListing> ListingsOf(const std::vector<RuntimeView>& views);
