/*
 * Judges on Linux, from its files alone, whether a library would load. SharedLibraryFiles keeps,
 * for one command, each library's ELF reading, each path's fitness and the ld.so.cache entries,
 * and FindSharedLibrary searches through them as the dynamic linker does. CheckSharedLibrary
 * stores JudgeSharedLibrary's verdict by library and negotiation function. JudgeSharedLibrary
 * checks the file's form, machine and export, then walks its tree of needed libraries breadth
 * first. CheckXdgLayerLibrary first finds a bare layer name and then hands the found path to
 * CheckSharedLibrary.
 */
#include "catalogue/libraries/so_check.hpp"

#include <set>
#include <vector>

#include "catalogue/libraries/read_limit.hpp"
#include "platform/base/errors.hpp"
#include "platform/binary/ld_so_cache.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

// ldconfig's cache of a large machine is a megabyte.
constexpr uint64_t cacheReadLimit = uint64_t{16} << 20;
// A library's needs are followed this far: far more than any runtime's tree of libraries.
constexpr size_t maxLibraries = 512;

// Wraps text in double quotes for messages; quotes inside the text are left as they are.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Lets the tree walk tell two names of one file apart; a path that cannot be resolved stands for
// itself, so it is still counted once.
std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

// The folder that $ORIGIN means for a library path: "/usr/lib/x.so" gives "/usr/lib", "/x.so"
// gives "/", and a bare "x.so" gives ".".
std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// This program's own class and machine: what an application built like it loads.
constexpr int ownBits = sizeof(void*) * 8;
#if defined(__x86_64__)
constexpr uint16_t ownMachine = ElfMachineX86_64;
#elif defined(__aarch64__)
constexpr uint16_t ownMachine = ElfMachineAarch64;
#elif defined(__i386__)
constexpr uint16_t ownMachine = ElfMachineX86;
#elif defined(__arm__)
constexpr uint16_t ownMachine = ElfMachineArm;
#else
// On any other machine ownMachine is 0, so only an image whose reading also reports machine 0
// fits.
constexpr uint16_t ownMachine = 0;
#endif

}  // namespace

// Reads the cache once per object; when reading or parsing throws Exception, the cache stays empty
// and searches go on to the default folders. Each name keeps its files in the cache's order,
// duplicates included.
SharedLibraryFiles::SharedLibraryFiles(const XdgEnvironment& env) : env(env), defaultFolders(DefaultLibraryFolders()) {
    try {
        for (LdCacheEntry& entry : ReadLdCache(ReadFileBytes("/etc/ld.so.cache", cacheReadLimit)).entries)
            cache[entry.name].push_back(std::move(entry.path));
    } catch (const Exception&) {
    }
}

// Any cached reading serves Headers, but WithSymbols needs one made with symbols. Otherwise the
// file is read again and overwrites the cached entry in place, so a reference returned earlier for
// this path then shows the new reading.
const ElfImage& SharedLibraryFiles::Image(const std::string& path, ElfParts parts) {
    auto found = images.find(path);
    if (found != images.end() && (parts == ElfParts::Headers || withSymbols.count(path))) return found->second;
    ElfImage image;
    try {
        image = ReadElfImage(*OpenFileRanges(path, LibraryReadLimit), parts);
    } catch (const Exception& error) {
        // A failed open or read becomes the image's problem text instead of an exception, and that
        // failed reading is cached like any other.
        image.problem = error.Message();
    }
    // Recorded even when the reading failed, so a failed symbol reading is not retried.
    if (parts == ElfParts::WithSymbols) withSymbols.insert(path);
    return images.insert_or_assign(path, std::move(image)).first->second;
}

// The first answer for a path, true or false, is kept for the whole command; a file that does not
// exist is never read.
bool SharedLibraryFiles::Fits(const std::string& path) {
    const auto known = fits.find(path);
    if (known != fits.end()) return known->second;
    const bool result = FileExists(path) && FitsImage(Image(path, ElfParts::Headers));
    fits.emplace(path, result);
    return result;
}

// The object's type is not looked at here, so any readable ELF object of the right class and
// machine fits.
bool SharedLibraryFiles::FitsImage(const ElfImage& image) {
    return image.problem.empty() && image.bits == ownBits && image.machine == ownMachine;
}

// Returns a copy; an unknown name gives an empty list, which FindSharedLibrary passes over.
std::vector<std::string> SharedLibraryFiles::CacheFiles(const std::string& name) const {
    const auto found = cache.find(name);
    return found == cache.end() ? std::vector<std::string>{} : found->second;
}

// Binds this object's LD_LIBRARY_PATH, cache, default folders and Fits into the generic search;
// the lambdas capture by reference and are used only during the call.
std::optional<LibraryFound> SharedLibraryFiles::Find(const std::string& name, const Requester& requester) {
    const auto lookup = [&](const std::string& wanted) { return CacheFiles(wanted); };
    return FindSharedLibrary(name, requester, env.libraryPath, lookup, defaultFolders,
                             [&](const std::string& path) { return Fits(path); });
}

namespace {

// Stops at the first fault, so one judgement adds at most one finding.
void JudgeSharedLibrary(const std::string& library, const std::string& negotiate, SharedLibraryFiles& files,
                        LoaderVerdict& verdict) {
    const ElfImage& image = files.Image(library, ElfParts::WithSymbols);
    // A problem text means the file could not be read as ELF; only an image of the shared type
    // must also have a dynamic segment, so an image of another type with no problem passes on.
    if (!image.problem.empty() || (image.type == ElfTypeShared && !image.hasDynamicSegment)) {
        // The dynamic linker refuses a shared object without PT_DYNAMIC ("object file has no dynamic section").
        verdict.Add({"library-not-elf", Severity::Error, library,
                     "The library is not an ELF shared object the loader can load: " +
                         (image.problem.empty() ? std::string("it has no dynamic segment") : image.problem) + ".",
                     "Reinstall the runtime: this file is damaged or is not its library."});
        return;
    }
    if (image.bits != ownBits || image.machine != ownMachine) {
        verdict.Add({"library-wrong-machine", Severity::Error, library,
                     "The library is a " + std::to_string(image.bits) + "-bit " + ElfMachineName(image.machine) +
                         " object, but applications here load only " + std::to_string(ownBits) + "-bit " +
                         ElfMachineName(ownMachine) + " ones.",
                     "Install the runtime's build for " + ElfMachineName(ownMachine) + "."});
        return;
    }
    // When the reading found no dynamic symbols at all, the export is not judged and the check
    // passes.
    if (image.hasDynamicSymbols && !image.Defines(negotiate)) {
        verdict.Add({"library-no-negotiate-export", Severity::Error, library,
                     "The library does not export " + Quoted(negotiate) + ", the function the loader negotiates with.",
                     "This is not an OpenXR runtime library, or not the one the manifest means: check its "
                     "\"library_path\" and \"functions\"."});
        return;
    }
    // Every library in the tree must be found, or dlopen() fails as a whole.
    std::vector<std::string> queue{library};
    // Seen is keyed by resolved path, so a library reached through two names or links is queued
    // once; the queue keeps paths as found, which give the requester's folder for $ORIGIN.
    std::set<std::string> seen{RealPath(library)};
    // The loop goes on while the queue grows behind `next`, and stops once the queue holds
    // maxLibraries entries, leaving any entries not yet reached unread.
    for (size_t next = 0; next < queue.size() && queue.size() < maxLibraries; ++next) {
        const ElfImage& needing = files.Image(queue[next], ElfParts::Headers);
        // Each library's own folder, RPATH and RUNPATH decide where its needs are searched; its
        // cached reading from earlier calls is reused.
        const Requester requester{FolderOfPath(queue[next]), needing.rpath, needing.runpath};
        for (const std::string& name : needing.needed) {
            const std::optional<LibraryFound> found = files.Find(name, requester);
            if (!found) {
                verdict.Add({"library-needs-missing", Severity::Error, queue[next],
                             "The library needs " + Quoted(name) +
                                 ", which the dynamic linker finds nowhere (LD_LIBRARY_PATH, the library's RUNPATH "
                                 "or RPATH, /etc/ld.so.cache, the default folders).",
                             "Install the package that holds " + name + ", or reinstall the runtime."});
                // The first missing need ends the judgement, so later needs are not reported.
                return;
            }
            if (seen.insert(RealPath(found->path)).second) queue.push_back(found->path);
        }
    }
}

}  // namespace

void CheckSharedLibrary(const std::string& library, const std::string& negotiate, SharedLibraryFiles& files,
                        LoaderVerdict& verdict) {
    // Thousands of entries may name one library: its tree is walked once.
    auto [judged, fresh] = files.judgements.try_emplace(library + '\0' + negotiate);
    if (fresh) JudgeSharedLibrary(library, negotiate, files, judged->second);
    verdict.Absorb(judged->second);
}

void CheckXdgLayerLibrary(const std::string& libraryPath, const std::string& negotiate, SharedLibraryFiles& files,
                          LoaderVerdict& verdict) {
    std::string library = libraryPath;
    // A bare name is searched with an empty Requester (no RPATH, RUNPATH or $ORIGIN). A name with
    // a slash is judged as written.
    if (libraryPath.find('/') == std::string::npos) {
        const std::optional<LibraryFound> found = files.Find(libraryPath, Requester{});
        // A bare name that is found nowhere is reported here and never judged. The search itself
        // is not stored, though each path's Fits answer is.
        if (!found) {
            verdict.Add({"library-not-found", Severity::Error, libraryPath,
                         "the dynamic linker finds " + Quoted(libraryPath) +
                             " nowhere (LD_LIBRARY_PATH, /etc/ld.so.cache, the default folders)",
                         ""});
            return;
        }
        // The found path becomes the judgement key, so a layer named bare and one named by that
        // path share one judgement.
        library = found->path;
    }
    CheckSharedLibrary(library, negotiate, files, verdict);
}
