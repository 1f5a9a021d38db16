/*
 * Follows one Linux runtime manifest as the loader would and records each obstacle as a finding in
 * a LoaderVerdict. The file must read within ManifestSizeLimit and its JSON must pass
 * ReadLoaderManifest. Its library must then be found, by the linker's search for a bare name or
 * relative to the manifest's real folder, before CheckSharedLibrary judges the library itself.
 * JudgeForXdgLoader runs this check on every listed entry and condenses each verdict into the
 * entry's LoaderJudgement.
 */
#include "catalogue/runtimes/xdg_check.hpp"

#include "catalogue/loader/manifest.hpp"
#include "catalogue/loader/manifest_text.hpp"
#include "catalogue/runtimes/check.hpp"
#include "catalogue/runtimes/judgement.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/real_path.hpp"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

std::string FolderOfPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a.json" gives ".", "/a.json" gives "/", and "/etc/xdg/openxr/1/a.json" gives
    // "/etc/xdg/openxr/1".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void CheckXdgManifest(const std::string& manifestPath, SharedLibraryFiles& files, LoaderVerdict& verdict) {
    std::string bytes;
    try {
        // A read failure ends the check, because nothing further can be judged without the bytes.
        bytes = ReadFileBytes(manifestPath, ManifestSizeLimit);
    } catch (const Exception& error) {
        verdict.Add({"manifest-unreadable", Severity::Error, manifestPath,
                     "The loader takes this file but cannot read it: " + error.Message() +
                         ". It does not look further.",
                     "Correct the file's permissions, or point it at a runtime's manifest with \"tolvanectl set\"."});
        return;
    }
    const LoaderManifest manifest = ReadLoaderManifest(bytes);
    if (manifest.rejection != ManifestRejection::None) {
        AddManifestRejection(manifest, manifestPath, verdict);
        return;
    }
    const std::string& libraryPath = manifest.libraryPath;
    std::string library;
    // A name with neither kind of slash goes to the linker's search through `files`; a backslash
    // also counts as a folder here, so such a path takes the second branch.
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
        // A library the search finds is still recorded, as Info, so the report shows which file
        // the search chose.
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
    CheckSharedLibrary(library, manifest.negotiateFunction, files, verdict);
}

void JudgeForXdgLoader(RuntimeListing& listing, SharedLibraryFiles& files) {
    for (ListedRuntime& entry : listing.runtimes) {
        // Each entry gets a fresh verdict, so findings from one manifest never count against
        // another.
        LoaderVerdict verdict;
        if (!FileExists(entry.manifestPath)) {
            // A missing manifest gets a fixed judgement without running CheckXdgManifest.
            entry.loader = LoaderJudgement{false, "The manifest does not exist.", "manifest missing"};
            continue;
        }
        CheckXdgManifest(entry.manifestPath, files, verdict);
        LoaderJudgement judgement;
        judgement.loads = verdict.Loads();
        // Only the first blocking finding supplies the reason; when nothing blocks, reason and
        // shortReason are left unset.
        if (const Finding* blocking = verdict.FirstBlocking()) {
            judgement.reason = blocking->message;
            judgement.shortReason = ShortReason(*blocking);
        }
        entry.loader = std::move(judgement);
    }
}

