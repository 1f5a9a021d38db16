/*
 * Decides, by the loader's rules, whether a runtime manifest path would load, and adds every
 * reason against it to a LoaderVerdict. CheckRuntimeForLoader runs the steps in the loader's own
 * order: CheckManifestPath tests the path, the file is read and parsed by ReadLoaderManifest,
 * AddManifestRejection turns a rejected manifest into one finding, LocateLibrary finds the library
 * file, and CheckRuntimeLibrary examines it. A step the loader could not get past ends the check
 * with the findings gathered so far, so later steps never report on a manifest the loader would
 * already have dropped. Files are looked at through PathForView for the context's view, while
 * findings keep the paths as they are stored.
 */
#include "catalogue/runtimes/check.hpp"

#include <utility>

#include "catalogue/loader/manifest.hpp"
#include "catalogue/loader/paths.hpp"
#include "catalogue/loader/manifest_text.hpp"
#include "catalogue/libraries/dll_check.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// The loader opens the manifest with narrow file functions, which Windows stops at MAX_PATH
// unless long paths are enabled for the application; Wine has no such limit.
constexpr size_t maxPathUnits = 259;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Drops at most one trailing period, so that a parser message ending in "." does not double the
// period of the sentence it is set into; empty text comes back empty.
std::string WithoutPeriod(std::string text) {
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Shared advice for the rejections that only the manifest's author can cure: NotAnObject and
// RuntimeNotAnObject.
const char* const reinstall = "Reinstall the runtime, or ask its vendor for a manifest the OpenXR loader reads.";

// The manifest path itself: false when the loader cannot get past it.
bool CheckManifestPath(const std::string& path, const LoaderContext& context, LoaderVerdict& verdict) {
    // Tested before anything else, so that the finding names the quotation marks; returning false
    // keeps every later test off this path.
    if (path.find('"') != std::string::npos) {
        verdict.Add({"active-quoted", Severity::Error, path,
                     "The path holds quotation marks, which no Windows file name can hold; the loader looks for "
                     "them as part of the name.",
                     "Store the path without quotation marks, even when it contains spaces."});
        return false;
    }
    // A relative path has no single file to check, because each application resolves it against
    // its own current folder, so the check ends here.
    if (!IsFullyQualifiedPath(path)) {
        verdict.Add({"active-relative", Severity::Error, path,
                     "The path is not a full path, so each application looks for it in its own current folder.",
                     "Store the manifest's full path, beginning with its drive (\"C:\\...\")."});
        return false;
    }
    // A wrong suffix is recorded but does not end the check yet: the device and existence tests
    // below still run, so a missing file is reported as well.
    const bool suffix = HasJsonSuffix(path);
    if (!suffix) {
        verdict.Add({"active-wrong-suffix", Severity::Error, path,
                     "The path does not end in \".json\" exactly (letter case counts), so the loader does not take it "
                     "for a manifest.",
                     "Name a manifest whose file name ends in \".json\", in lower case, with nothing after it."});
    }
    // From here on the file is addressed as the context's view sees it; the findings keep naming
    // the path as stored.
    const std::string file = PathForView(path, context.view, context.windowsFolder);
    // A device name such as a console or port is not a manifest, and FileExists would not tell it
    // apart, so it is caught first.
    if (NamesDevice(file)) {
        verdict.Add({"active-missing-file", Severity::Error, path,
                     "The path names a device (" + std::string(FileNameOf(file)) + "), not a file.",
                     "Name the runtime's manifest file."});
        return false;
    }
    if (!FileExists(file)) {
        // For 32-bit applications a path into System32 leads to SysWOW64: say where they look.
        const std::string where = file == path ? "this path" : Quoted(file) + ", where " +
                                                                   std::string(ViewArch(context.view)) +
                                                                   " applications look for it";
        // When PathForView changed the path, the message names the redirected file and the view's
        // architecture instead of "this path", so a 32-bit view that finds nothing in SysWOW64 is
        // shown where it looked.
        verdict.Add({"active-missing-file", Severity::Error, path, "No file exists at " + where + ".",
                     "Reinstall the runtime, or make one of the registered runtimes the active one."});
        return false;
    }
    // Only now does the missing ".json" suffix stop the check, after a missing file has had its
    // own finding.
    if (!suffix) return false;
    // Only a warning: the check goes on, since most loader versions read the path correctly.
    if (!IsAscii(path)) {
        verdict.Add({"active-not-ascii", Severity::Warning, path,
                     "The path holds characters outside ASCII; some loader versions, 1.0.20 among them, read it in the "
                     "ANSI code page and find no file.",
                     "Install the runtime in a folder whose path is plain ASCII, or use an application with a newer "
                     "loader."},
                    true);
    }
    // Counted in UTF-16 units, as Windows counts the limit: a path of 200 letters that each take
    // two UTF-8 bytes counts 200, not 400. Past 259 the warning is added but the path still
    // passes.
    if (Utf8ToUtf16(path).size() > maxPathUnits) {
        verdict.Add({"active-long-path", Severity::Warning, path,
                     "The path is longer than 259 characters; the loader opens it with functions that Windows limits "
                     "to that unless long paths are enabled.",
                     "Install the runtime in a folder with a shorter path."});
    }
    // True lets CheckRuntimeForLoader go on to read the manifest, warnings and all.
    return true;
}

// Where the loader finds the library (the file it opens), or nothing (with the finding that says why).
std::string LocateLibrary(const std::string& manifestPath, const std::string& libraryPath,
                          const LoaderContext& context, LoaderVerdict& verdict) {
    // A bare name is left to the DLL search folders; any other kind resolves to a single file, as
    // written or beside the manifest.
    const LibraryPathKind kind = KindOfLibraryPath(libraryPath);
    if (kind == LibraryPathKind::Bare) {
        const std::string name = BareLibraryFileName(libraryPath);
        // Folders are tried in the order LibrarySearchFolders gives and the first one holding the
        // file wins, as in the DLL search; each candidate is mapped through the view like the
        // manifest.
        const std::vector<std::string> folders = context.LibrarySearchFolders();
        for (const std::string& folder : folders) {
            const std::string candidate = PathForView(folder + "\\" + name, context.view, context.windowsFolder);
            if (!FileExists(candidate)) continue;
            // Finding it is only Info: the loader gets the library, but which copy depends on the
            // application's folder.
            verdict.Add({"library-on-search-path", Severity::Info, libraryPath,
                         "The library path has no folder; the loader leaves it to the DLL search path, which finds " +
                             Quoted(candidate) + ".",
                         "A library of the same name in an application's own folder would be taken first; a path "
                         "relative to the manifest (\".\\\\" + name + "\") avoids that."});
            return candidate;
        }
        // The message counts the folders tried, so an empty search list reads "none of the 0
        // folders".
        verdict.Add({"library-not-found", Severity::Error, libraryPath,
                     "The library path has no folder, so the loader leaves it to the DLL search path (the "
                     "application's folder, the system folders, PATH), not the manifest's folder; it is in none of "
                     "the " + std::to_string(folders.size()) + " folders searched here.",
                     "Write \"library_path\" relative to the manifest (\".\\\\" + name + "\") or as a full path."});
        // Empty text tells CheckRuntimeForLoader to stop; the finding just added says why.
        return "";
    }

    // An absolute path is used as written; a relative one is joined to the manifest's folder.
    const std::string path =
        kind == LibraryPathKind::Absolute ? libraryPath : LibraryBesideManifest(manifestPath, libraryPath);
    // The spelling findings use, which can differ from the opened file once the view mapping or
    // the ".dll" retry below have changed it.
    const std::string shown = ShownLibraryPath(manifestPath, libraryPath);
    std::string file = PathForView(path, context.view, context.windowsFolder);
    // From 1.0.34 the loader no longer asks whether the file exists but hands the path to
    // LoadLibraryW, which appends ".dll" to a file name without an extension.
    if (!context.loader.Rules().runtimeLibraryCheckedInManifest && !FileExists(file) &&
        FileNameOf(file).find('.') == std::string_view::npos && FileExists(file + ".dll"))
        file += ".dll";
    // Tested after the possible retry: with a library_path of "bin\runtime" and only
    // "bin\runtime.dll" on disk, loaders that skip their own check pass, older ones fail here.
    if (!FileExists(file)) {
        verdict.Add({"library-not-found", Severity::Error, shown,
                     kind == LibraryPathKind::Absolute
                         ? "The library the manifest names does not exist."
                         : "The library does not exist where the loader looks for it, relative to the manifest's folder.",
                     "Reinstall the runtime, or correct \"library_path\" in its manifest."});
        return "";
    }
    // A relative path in a manifest folder outside ASCII has the manifest path's own finding.
    // Up to 1.0.33 it is the loader's own check of the file, in the ANSI code page, that fails;
    // from 1.0.34 a full path goes to LoadLibraryW as UTF-16.
    if (!IsAscii(path) && (kind == LibraryPathKind::Absolute || IsAscii(manifestPath))) {
        // The last argument is false only for an absolute path under rules where the loader no
        // longer checks the file itself and hands it over as UTF-16.
        verdict.Add({"library-not-ascii", Severity::Warning, shown,
                     "The library's path holds characters outside ASCII; some loader versions, 1.0.20 among them, "
                     "read it in the ANSI code page and find no file.",
                     "Install the runtime in a folder whose path is plain ASCII."},
                    context.loader.Rules().runtimeLibraryCheckedInManifest || kind != LibraryPathKind::Absolute);
    }
    // The view-mapped file, with ".dll" added when the retry applied; CheckRuntimeLibrary opens
    // this, and CheckRuntimeForLoader renames its findings back to the shown spelling.
    return file;
}

}  // namespace

// Gives each rejection exactly one finding, with the manifest path as its subject; detail
// completes the message where the reader supplied it: the parser's message, the version string
// found, or a phrase that follows "The manifest has".
void AddManifestRejection(const LoaderManifest& manifest, const std::string& path, LoaderVerdict& verdict) {
    switch (manifest.rejection) {
    case ManifestRejection::None: return;
    case ManifestRejection::Unparsable:
        // WithoutPeriod keeps a parser message that ends in "." from doubling the period this
        // sentence adds.
        verdict.Add({"manifest-unreadable", Severity::Error, path,
                     "The loader's JSON reader (jsoncpp) refuses the manifest: " + WithoutPeriod(manifest.detail) + ".",
                     "Correct the manifest's JSON at that place, or reinstall the runtime."});
        return;
    case ManifestRejection::NotAnObject:
        verdict.Add({"manifest-not-object", Severity::Error, path,
                     "The manifest holds no JSON object, so the loader finds nothing in it.", reinstall});
        return;
    case ManifestRejection::FormatVersionMissing:
        verdict.Add({"manifest-format-version-missing", Severity::Error, path,
                     "The manifest has no \"file_format_version\" string, which the loader requires.",
                     "Add \"file_format_version\": \"1.0.0\" to the manifest's top level."});
        return;
    case ManifestRejection::FormatVersionUnsupported:
        verdict.Add({"manifest-format-version-unsupported", Severity::Error, path,
                     "The manifest's \"file_format_version\" is " + Quoted(manifest.detail) +
                         "; the loader reads only 1.0.0.",
                     "Set \"file_format_version\" to \"1.0.0\"."});
        return;
    case ManifestRejection::LibraryPathMissing:
        verdict.Add({"manifest-library-path-missing", Severity::Error, path,
                     "The manifest has " + manifest.detail + "; the loader requires the library's path there.",
                     "Name the runtime's library in \"runtime\": {\"library_path\": \"...\"}."});
        return;
    case ManifestRejection::RuntimeNotAnObject:
        verdict.Add({"manifest-runtime-not-object", Severity::Error, path,
                     "The manifest's \"runtime\" is not an object; the loader fails on it (XR_ERROR_RUNTIME_FAILURE).",
                     reinstall});
        return;
    }
}

// Each step that blocks returns the verdict at once, so at most one blocking reason from the path,
// the file, the JSON or the library's location is reported before the library's contents are
// looked at.
LoaderVerdict CheckRuntimeForLoader(const std::string& manifestPath, const LoaderContext& context) {
    LoaderVerdict verdict;
    if (!CheckManifestPath(manifestPath, context, verdict)) return verdict;

    std::string bytes;
    try {
        // Tolvane's own limit: a manifest past it is no runtime's.
        bytes = ReadFileBytes(PathForView(manifestPath, context.view, context.windowsFolder), ManifestSizeLimit);
    } catch (const Exception& error) {
        // Any Exception from ReadFileBytes, whether permissions, a vanished file or the size
        // limit, becomes this single error carrying the exception's message.
        verdict.Add({"manifest-unreadable", Severity::Error, manifestPath,
                     "The manifest cannot be read: " + error.Message() + ".",
                     "Check the file's permissions, or reinstall the runtime."});
        return verdict;
    }
    // The bytes are moved into the reader and not touched afterwards.
    const LoaderManifest manifest = ReadLoaderManifest(std::move(bytes));
    if (manifest.rejection != ManifestRejection::None) {
        AddManifestRejection(manifest, manifestPath, verdict);
        return verdict;
    }

    const std::string library = LocateLibrary(manifestPath, manifest.libraryPath, context, verdict);
    if (library.empty()) return verdict;
    // The loader reads the rest of "runtime" only once it has found the library.
    if (!manifest.extensionFault.empty()) {
        verdict.Add({"manifest-extension-not-object", Severity::Error, manifestPath,
                     "In the manifest, " + manifest.extensionFault +
                         "; the loader fails on it (XR_ERROR_RUNTIME_FAILURE).",
                     "Write each instance extension as an object: {\"name\": \"...\", \"extension_version\": 1}."});
        return verdict;
    }
    // A bare library path keeps the search candidate as subject, since it has no manifest-relative
    // spelling; for the other kinds, findings about the opened file are renamed to the shown path.
    CheckRuntimeLibrary(library, context, manifest.negotiateFunction, verdict);
    // Findings name the library as list shows it, not as the loader spells the file it opens.
    if (KindOfLibraryPath(manifest.libraryPath) != LibraryPathKind::Bare)
        verdict.RenameSubject(library, ShownLibraryPath(manifestPath, manifest.libraryPath));
    return verdict;
}
