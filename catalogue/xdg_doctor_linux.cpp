/*
 * Diagnoses what the OpenXR loader on Linux will do for this user. It finds which active file the
 * loader takes and whether that manifest is accepted. It then checks that the manifest's library
 * exists, matches this program's class and machine, exports the negotiate function, and that every
 * library it needs can be found. DiagnoseXdg either checks XR_RUNTIME_JSON or walks the
 * active-file search with CheckSearch, then CheckManifest and CheckLibrary; JudgeForXdgLoader runs
 * the same manifest check over each listed runtime. LibraryFiles carries the ld.so cache and
 * per-path ELF readings for all checks of one call. Verdict findings and separate notes are merged
 * and sorted by severity.
 */
#include "catalogue/xdg_doctor.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

#include "catalogue/library_search.hpp"
#include "catalogue/loader_judgement.hpp"
#include "catalogue/loader_manifest.hpp"
#include "catalogue/loader_verdict.hpp"
#include "catalogue/manifest_text.hpp"
#include "catalogue/runtime_check.hpp"
#include "platform/base/elf_image.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/ld_so_cache.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

// Enough for any library's headers and symbol tables; a runtime library is rarely past 100 MiB.
constexpr uint64_t libraryReadLimit = uint64_t{1} << 30;
// A library's needs are followed this far: far more than any runtime's tree of libraries.
constexpr size_t maxLibraries = 512;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Falls back to the path as given when it cannot be resolved, e.g. for a file that does not exist.
std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

// The folder part of a path: "lib.so" gives ".", "/lib.so" gives "/", and "/opt/x/lib.so" gives
// "/opt/x".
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
constexpr uint16_t ownMachine = 0;
#endif

// Answers the file questions of library checks for one XdgEnvironment. It holds a reference to
// env, so the environment must outlive it. It reads /etc/ld.so.cache once, at construction, and
// caches each ELF reading by path.
class LibraryFiles {
public:
    explicit LibraryFiles(const XdgEnvironment& env) : env(env) {
        try {
            // Without a readable cache, the cache holds no entries, so lookups in it find nothing
            // and the search rests on its other sources.
            cache = ReadLdCache(ReadFileBytes("/etc/ld.so.cache", libraryReadLimit));
        } catch (const Exception&) {
        }
    }

    // The file's ELF reading, read once.
    const ElfImage& Image(const std::string& path) {
        // The cache is keyed by the path as given, so two different links to one file are read
        // separately.
        auto found = images.find(path);
        if (found != images.end()) return found->second;
        ElfImage image;
        try {
            image = ReadElfImage(ReadFileBytes(path, libraryReadLimit));
        } catch (const Exception& error) {
            // A failed read is cached too, as an image with problem set, so the same path is never
            // read a second time.
            image.problem = error.Message();
        }
        // std::map keeps references to its elements valid across later inserts, so references
        // returned earlier stay usable as images grows.
        return images.emplace(path, std::move(image)).first->second;
    }

    // A file counts as a candidate here only when it exists, reads as ELF without a problem, and
    // matches this program's bit width and machine.
    bool Fits(const std::string& path) {
        if (!FileExists(path)) return false;
        const ElfImage& image = Image(path);
        return image.problem.empty() && image.bits == ownBits && image.machine == ownMachine;
    }

    std::optional<LibraryFound> Find(const std::string& name, const Requester& requester) {
        // Every cache entry with exactly the wanted name, in the cache's order.
        const auto lookup = [&](const std::string& wanted) {
            std::vector<std::string> paths;
            for (const LdCacheEntry& entry : cache.entries)
                if (entry.name == wanted) paths.push_back(entry.path);
            return paths;
        };
        return FindSharedLibrary(name, requester, env.libraryPath, lookup, DefaultLibraryFolders(),
                                 [&](const std::string& path) { return Fits(path); });
    }

private:
    const XdgEnvironment& env;
    LdCache cache;
    std::map<std::string, ElfImage> images;
};

// The library file itself and everything it needs, as far as reading files tells.
void CheckLibrary(const std::string& library, const std::string& negotiate, LibraryFiles& files, LoaderVerdict& verdict) {
    // Stops at the first problem found, so each later check can assume the earlier ones passed.
    const ElfImage& image = files.Image(library);
    if (!image.problem.empty()) {
        verdict.Add({"library-not-elf", Severity::Error, library,
                     "The library is not an ELF shared object the loader can load: " + image.problem + ".",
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
    // When the image has no dynamic symbol table, the export check is skipped rather than failed.
    if (image.hasDynamicSymbols && !image.Defines(negotiate)) {
        verdict.Add({"library-no-negotiate-export", Severity::Error, library,
                     "The library does not export " + Quoted(negotiate) + ", the function the loader negotiates with.",
                     "This is not an OpenXR runtime library, or not the one the manifest means: check its "
                     "\"library_path\" and \"functions\"."});
        return;
    }
    // Every library in the tree must be found, or dlopen() fails as a whole.
    std::vector<std::string> queue{library};
    // seen holds real paths, so a library reached through different links or names is queued once;
    // queue keeps each path as it was found.
    std::set<std::string> seen{RealPath(library)};
    // Breadth-first walk: queue grows as needs are found and next indexes into it. The walk stops
    // once the queue holds maxLibraries entries, so a larger tree is checked only in part.
    for (size_t next = 0; next < queue.size() && queue.size() < maxLibraries; ++next) {
        const ElfImage& needing = files.Image(queue[next]);
        // Each library's needs are searched from its own folder, with its own RPATH and RUNPATH.
        const Requester requester{FolderOfPath(queue[next]), needing.rpath, needing.runpath};
        for (const std::string& name : needing.needed) {
            const std::optional<LibraryFound> found = files.Find(name, requester);
            if (!found) {
                verdict.Add({"library-needs-missing", Severity::Error, queue[next],
                             "The library needs " + Quoted(name) +
                                 ", which the dynamic linker finds nowhere (LD_LIBRARY_PATH, the library's RUNPATH "
                                 "or RPATH, /etc/ld.so.cache, the default folders).",
                             "Install the package that holds " + name + ", or reinstall the runtime."});
                // The first missing need ends the whole check, so at most one such finding is
                // added.
                return;
            }
            if (seen.insert(RealPath(found->path)).second) queue.push_back(found->path);
        }
    }
}

// The manifest the loader takes and its library, by loader 1.0.20's rules.
void CheckManifest(const std::string& manifestPath, LibraryFiles& files, LoaderVerdict& verdict) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(manifestPath, ManifestSizeLimit);
    } catch (const Exception& error) {
        verdict.Add({"manifest-unreadable", Severity::Error, manifestPath,
                     "The loader takes this file but cannot read it: " + error.Message() +
                         ". It does not look further.",
                     "Correct the file's permissions, or point it at a runtime's manifest with \"tolvanectl set\"."});
        return;
    }
    const LoaderManifest manifest = ReadLoaderManifest(bytes);
    // A rejected manifest gets its finding from AddManifestRejection, and no library is looked
    // for.
    if (manifest.rejection != ManifestRejection::None) {
        AddManifestRejection(manifest, manifestPath, verdict);
        return;
    }
    const std::string& libraryPath = manifest.libraryPath;
    std::string library;
    // A library_path with neither '/' nor '\\' is a bare name. For example, "libx.so" goes to the
    // dynamic linker's search with an empty Requester, while "./libx.so" and "/opt/x/libx.so" take
    // the path branch.
    if (libraryPath.find('/') == std::string::npos && libraryPath.find('\\') == std::string::npos) {
        const std::optional<LibraryFound> found = files.Find(libraryPath, Requester{});
        if (!found) {
            verdict.Add({"library-not-found", Severity::Error, libraryPath,
                         "The library path has no folder, so the loader leaves it to the dynamic linker's search "
                         "(LD_LIBRARY_PATH, /etc/ld.so.cache, the default folders), not the manifest's folder; it is "
                         "not there.",
                         "Write \"library_path\" relative to the manifest (\"./" + libraryPath + "\") or as a full path."});
            return;
        }
        // This Info finding does not block loading; CheckLibrary still runs on the path that was
        // found.
        verdict.Add({"library-bare-name", Severity::Info, libraryPath,
                     "The library path has no folder; the dynamic linker's search finds " + Quoted(found->path) +
                         " (" + found->how + ").",
                     "An application's own LD_LIBRARY_PATH could hand it another library of that name; a path "
                     "relative to the manifest (\"./" + libraryPath + "\") avoids that."});
        library = found->path;
    } else {
        // Relative paths count from the manifest's real folder, behind every link.
        library = libraryPath.front() == '/' ? libraryPath : FolderOfPath(RealPath(manifestPath)) + "/" + libraryPath;
        if (!FileExists(library)) {
            verdict.Add({"library-not-found", Severity::Error, library,
                         libraryPath.front() == '/'
                             ? "The library the manifest names does not exist."
                             : "The library does not exist where the loader looks for it, relative to the manifest's "
                               "real folder (behind any link).",
                         "Reinstall the runtime, or correct \"library_path\" in its manifest."});
            return;
        }
    }
    CheckLibrary(library, manifest.negotiateFunction, files, verdict);
}

// The real path of an existing candidate, and "" otherwise; used to compare which runtime two
// candidates lead to.
std::string TargetOf(const ProbedCandidate& probed) {
    return probed.state == CandidateState::Exists ? probed.realPath : "";
}

void CheckSearch(const ActiveFileSearch& search, std::string_view arch, LoaderVerdict& verdict,
                 std::vector<Finding>& notes) {
    // legacy is the candidate loader 1.0.20 takes and newer the one that later loaders take first,
    // as the messages below state; either may be null.
    const ProbedCandidate* legacy = search.Legacy();
    const ProbedCandidate* newer = search.Newer();
    for (size_t i = 0; i < search.candidates.size(); ++i) {
        const ProbedCandidate& probed = search.candidates[i];
        // Only what lies before each loader's choice matters to it.
        const size_t legacyEnd = search.legacyChoice.value_or(search.legacyFailure.value_or(search.candidates.size()));
        // Only candidates without an arch name count here. The finding is a Warning when the
        // loader still takes another file, and an Error when none follows.
        if (probed.state == CandidateState::DanglingLink && !probed.candidate.archName && i < legacyEnd) {
            verdict.Add({"active-dangling-link", legacy ? Severity::Warning : Severity::Error, probed.candidate.path,
                         "The link points at " + Quoted(probed.linkTarget) +
                             ", which does not exist; the loader skips it as if it were not there and " +
                             (legacy ? "takes " + Quoted(legacy->candidate.path) + " instead."
                                     : "finds no other active runtime."),
                         "Make a runtime active again with \"tolvanectl set <runtime>\", or remove the link."});
        }
        if (probed.state == CandidateState::Unsearchable && search.legacyFailure == i) {
            verdict.Add({"active-folder-unsearchable", Severity::Error, probed.candidate.path,
                         "Asking whether this file exists fails (" + probed.error +
                             "); the loader gives up there with XR_ERROR_RUNTIME_FAILURE and looks no further.",
                         "Give the folders on the way back their search permission (chmod a+x)."});
        }
    }
    // A failed search has its own finding above, so active-none is only for a search that found
    // nothing and did not fail.
    if (!legacy && !search.legacyFailure) {
        verdict.Add({"active-none", Severity::Error, "openxr/1/" + std::string(ActiveFileName),
                     "No active runtime file exists in any folder the loader searches, so OpenXR applications find "
                     "no runtime (\"failed to determine active runtime file path for this environment\").",
                     "Make one of the installed runtimes active with \"tolvanectl set <runtime>\"."});
    }
    // Raised when a newer-loader file exists that is not the legacy one and leads elsewhere, or
    // when there is no legacy file. It goes into notes, not the verdict, so it never changes
    // whether the runtime loads.
    if (newer && newer != legacy && (!legacy || TargetOf(*newer) != TargetOf(*legacy))) {
        notes.push_back({"active-arch-file-differs", Severity::Warning, newer->candidate.path,
                         "Loaders from 1.0.29 take this file first, " +
                             (legacy ? "while loader 1.0.20 takes " + Quoted(legacy->candidate.path) +
                                           ": applications get different runtimes by the loader they bring."
                                     : std::string("while loader 1.0.20 does not read it: applications with that loader "
                                                   "find no runtime.")),
                         "Let \"tolvanectl set <runtime>\" write both names, or remove the left-over " +
                             ArchActiveFileName(arch) + "."});
    }
    // As a blocking verdict finding, this makes DiagnoseXdg's Loads() check fail, so the path is
    // never read as a manifest.
    if (legacy && !legacy->regularFile) {
        verdict.Add({"active-not-a-file", Severity::Error, legacy->candidate.path,
                     "The loader takes this path, but it is no regular file (a folder, perhaps); it fails on it and "
                     "does not look further.",
                     "Remove it and make a runtime active with \"tolvanectl set <runtime>\"."});
    }
}

void SortBySeverity(std::vector<Finding>& findings) {
    // stable_sort keeps the order findings were added in within one severity; a lower severity
    // value sorts first.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
}

}  // namespace

XdgDoctorReport DiagnoseXdg(const XdgEnvironment& env, std::string_view arch) {
    XdgDoctorReport report;
    LoaderVerdict verdict;
    std::vector<Finding> notes;
    LibraryFiles files(env);
    const ActiveFileSearch search = ProbeActiveFiles(env, arch);

    // With XR_RUNTIME_JSON set, the active-file search is not checked at all; the named manifest
    // is checked instead when it exists.
    if (search.runtimeJson) {
        report.activeFile = *search.runtimeJson;
        notes.push_back({"env-runtime-json", Severity::Warning, "XR_RUNTIME_JSON",
                         "XR_RUNTIME_JSON is set to " + Quoted(*search.runtimeJson) +
                             "; applications started from here take that manifest and ignore the active files.",
                         "Unset it (unset XR_RUNTIME_JSON) to use the runtime that \"tolvanectl set\" chose."});
        if (!FileExists(*search.runtimeJson)) {
            verdict.Add({"env-runtime-json-missing", Severity::Error, *search.runtimeJson,
                         "XR_RUNTIME_JSON names no file; the loader does not fall back to the active files.",
                         "Unset XR_RUNTIME_JSON or point it at a runtime's manifest."});
        } else {
            CheckManifest(*search.runtimeJson, files, verdict);
        }
    } else {
        CheckSearch(search, arch, verdict, notes);
        // The manifest is checked only when the search raised no blocking finding and the legacy
        // candidate is a regular file.
        if (const ProbedCandidate* legacy = search.Legacy(); legacy && legacy->regularFile && verdict.Loads()) {
            report.activeFile = legacy->candidate.path;
            CheckManifest(legacy->candidate.path, files, verdict);
            // The loader does not look past a file it cannot use; say what it leaves behind.
            if (!verdict.Loads()) {
                // Only the first later candidate that exists and has no arch name is noted; the
                // loop then breaks.
                for (size_t i = *search.legacyChoice + 1; i < search.candidates.size(); ++i) {
                    const ProbedCandidate& later = search.candidates[i];
                    if (later.candidate.archName || later.state != CandidateState::Exists) continue;
                    notes.push_back({"active-no-fall-through", Severity::Info, legacy->candidate.path,
                                     "The loader stops at this file and never reaches " +
                                         Quoted(later.candidate.path) + ", which comes later in its search.",
                                     "Correct or remove this file, or make a runtime active with \"tolvanectl set\"."});
                    break;
                }
            }
        } else if (legacy) {
            report.activeFile = legacy->candidate.path;
        }
    }
    // activeRuntimeLoads comes from the verdict alone; the notes appended next are never counted
    // in it.
    report.activeRuntimeLoads = verdict.Loads();
    report.findings = verdict.Findings();
    for (Finding& note : notes) report.findings.push_back(std::move(note));
    SortBySeverity(report.findings);
    return report;
}

void JudgeForXdgLoader(RuntimeListing& listing, const XdgEnvironment& env) {
    LibraryFiles files(env);  // shared, so that a library many runtimes need is read once
    for (ListedRuntime& entry : listing.runtimes) {
        LoaderVerdict verdict;
        // A missing manifest is judged directly, without adding a finding to the verdict.
        if (!FileExists(entry.manifestPath)) {
            entry.loader = LoaderJudgement{false, "The manifest does not exist.", "manifest missing"};
            continue;
        }
        CheckManifest(entry.manifestPath, files, verdict);
        LoaderJudgement judgement;
        judgement.loads = verdict.Loads();
        // When a blocking finding exists, its message becomes the runtime's reason and ShortReason
        // gives the short form; otherwise the judgement keeps its default reasons.
        if (const Finding* blocking = verdict.FirstBlocking()) {
            judgement.reason = blocking->message;
            judgement.shortReason = ShortReason(*blocking);
        }
        entry.loader = std::move(judgement);
    }
}
