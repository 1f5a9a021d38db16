#pragma once
// An OpenXR library on Linux (a runtime's or an API layer's) as the loader would dlopen() it,
// judged from its files alone: an ELF shared object of this machine that exports the function
// the loader negotiates with, and every library it needs found as the dynamic linker finds it.

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "catalogue/libraries/so_search.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/loader/xdg_search.hpp"
#include "platform/binary/elf_image.hpp"

// The libraries one judgement reads, each read once, and the dynamic linker's cache: shared by
// every check of one command, so that a library many runtimes need is read once.
class SharedLibraryFiles {
public:
    explicit SharedLibraryFiles(const XdgEnvironment& env);

    // The file's ELF reading, read once (again only for the symbols, when first asked for them).
    const ElfImage& Image(const std::string& path, ElfParts parts);
    // The file exists and is an ELF object of this program's class and machine; asked once a file.
    bool Fits(const std::string& path);
    // The files /etc/ld.so.cache gives for `name`, in its order.
    std::vector<std::string> CacheFiles(const std::string& name) const;
    // Where the dynamic linker finds `name` for `requester`; nullopt when nowhere.
    std::optional<LibraryFound> Find(const std::string& name, const Requester& requester);

    // CheckSharedLibrary's verdicts by library and negotiation function.
    std::unordered_map<std::string, LoaderVerdict> judgements;

private:
    static bool FitsImage(const ElfImage& image);

    const XdgEnvironment& env;
    const std::vector<std::string> defaultFolders;
    std::unordered_map<std::string, std::vector<std::string>> cache;  // ld.so.cache: name, files in its order
    std::unordered_map<std::string, ElfImage> images;
    std::unordered_set<std::string> withSymbols;
    std::unordered_map<std::string, bool> fits;
};

// The library file itself and everything it needs, as far as reading files tells: adds
// library-not-elf, library-wrong-machine, library-no-negotiate-export or library-needs-missing
// (errors) to `verdict`.
void CheckSharedLibrary(const std::string& library, const std::string& negotiate, SharedLibraryFiles& files,
                        LoaderVerdict& verdict);

// An API layer's library as the Linux loader (1.0.20) would dlopen() it, by the checks the
// doctor makes of a runtime's: a bare `libraryPath` found as the dynamic linker finds it
// ("library-not-found" where it does not), an ELF object of this machine that exports
// `negotiate`, everything it needs found. Adds a finding for each fault to `verdict`. `files`
// is shared by every layer of a listing, so that each library is judged once.
void CheckXdgLayerLibrary(const std::string& libraryPath, const std::string& negotiate, SharedLibraryFiles& files,
                          LoaderVerdict& verdict);
