#include "catalogue/libraries/dll_dependencies.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "catalogue/libraries/read_limit.hpp"
#include "catalogue/loader/paths.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/path_text.hpp"
#include "platform/binary/pe_image.hpp"
#include "platform/binary/pe_imports.hpp"
#include "platform/base/text.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// Real trees are a few levels deep; the bounds only keep a hostile one from costing much.
constexpr size_t maxDepth = 16;
constexpr size_t maxNames = 512;

enum class Try { Standard, Retry };  // LoadLibraryW, then the loader's LoadLibraryExW
enum class Origin { Nowhere, LibraryFolder, System, Path };
enum class Outcome { Found, WithoutFile, Missing, WrongMachine, Damaged, FunctionsMissing };

struct Dependency {
    std::string name;      // as imported
    std::string importer;  // the file that imports it
    Outcome outcome = Outcome::Missing;
    Origin origin = Origin::Nowhere;
    std::string file;      // Found and Damaged: the file; WrongMachine: the first one of another machine
    uint16_t machine = 0;  // WrongMachine: that file's
    std::string problem;   // Damaged: why the system cannot load it
    std::vector<std::string> functions;  // FunctionsMissing: those the importer takes and the file lacks
    const PeImportedFunctions* wanted = nullptr;  // what the importer takes from it, when known

    bool Fails() const { return outcome != Outcome::Found && outcome != Outcome::WithoutFile; }
};

struct Walk {
    std::vector<Dependency> required;                          // depth first, as the loader meets them
    std::vector<std::pair<std::string, std::string>> delayed;  // name, importer: of every file followed
    bool cut = false;                                          // past maxDepth or maxNames

    const Dependency* FirstFailure() const {
        const auto failure = std::find_if(required.begin(), required.end(), [](const Dependency& d) { return d.Fails(); });
        return failure == required.end() ? nullptr : &*failure;
    }
    const Dependency* Find(const std::string& name) const {
        const std::string key = LowerCase(BareLibraryFileName(name));
        for (const Dependency& d : required)
            if (LowerCase(BareLibraryFileName(d.name)) == key) return &d;
        return nullptr;
    }
};

struct FileImports {
    bool readable = false;  // a file that cannot be read here is not judged
    PeImports imports;
    PeImage image;          // for its exports
};

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

uint16_t ViewMachine(RegistryView view) { return view == RegistryView::Bits32 ? PeMachineX86 : PeMachineX64; }

std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
}

// The folder of a file, as people write it and the system resolves it: "C:\\rt\\bin" of
// "C:\\rt\\.\\bin\\dep.dll".
std::string FolderName(const std::string& file) {
    std::string folder = WithoutTrailingSeparator(FolderOf(file));
    const auto separator = [&](size_t at) { return folder[at] == '\\' || folder[at] == '/'; };
    for (size_t at = 1; (at = folder.find('.', at)) != std::string::npos;) {
        if (separator(at - 1) && (at + 1 == folder.size() || separator(at + 1)))
            folder.erase(at - 1, 2);
        else
            ++at;
    }
    return folder;
}

// The Redistributable that puts `name` into the system folder: its years, "debug" for the
// debug runtime, which no Redistributable installs, or "" for a DLL of neither.
std::string VisualCppRelease(const std::string& name) {
    static const struct {
        const char* stem;
        const char* release;
    } stems[] = {
        {"vcruntime140", "2015-2022"}, {"msvcp140", "2015-2022"}, {"concrt140", "2015-2022"},
        {"vccorlib140", "2015-2022"},  {"vcomp140", "2015-2022"}, {"vcamp140", "2015-2022"},
        {"mfc140", "2015-2022"},       {"msvcr120", "2013"},      {"msvcp120", "2013"},
        {"vcomp120", "2013"},          {"msvcr110", "2012"},      {"msvcp110", "2012"},
        {"msvcr100", "2010"},          {"msvcp100", "2010"},
    };
    const std::string lower = LowerCase(BareLibraryFileName(name));
    if (lower == "ucrtbased.dll") return "debug";
    for (const auto& entry : stems) {
        const std::string stem = entry.stem;
        if (lower.compare(0, stem.size(), stem) != 0 || lower.size() == stem.size()) continue;
        const char next = lower[stem.size()];
        if (next == 'd' && lower.size() > stem.size() + 1 && (lower[stem.size() + 1] == '.' || lower[stem.size() + 1] == '_'))
            return "debug";
        if (next == '.' || next == '_' || next == 'u') return entry.release;
    }
    return "";
}

// The Visual C++ 2005 and 2008 runtimes live in the side-by-side store (WinSxS), found through
// the manifest the importing DLL carries, not on any search path; the doctor does not judge them.
bool IsSideBySide(const std::string& lowerName) {
    static const char* const stems[] = {"msvcr80", "msvcp80", "msvcm80", "mfc80", "atl80", "vcomp",
                                        "msvcr90", "msvcp90", "msvcm90", "mfc90", "atl90", "vcomp90"};
    for (const char* stem : stems) {
        const std::string prefix = stem;
        if (lowerName.compare(0, prefix.size(), prefix) == 0 && lowerName.size() > prefix.size() &&
            (lowerName[prefix.size()] == '.' || lowerName[prefix.size()] == 'u' || lowerName[prefix.size()] == 'd'))
            return true;
    }
    return false;
}

// What `wanted` asks of `image` that its export table lacks: names as written, "ordinal 12".
std::vector<std::string> Lacking(const PeImportedFunctions& wanted, const PeImage& image) {
    std::vector<std::string> lacking;
    if (!image.problem.empty()) return lacking;  // the import reader says what is wrong with it
    const std::unordered_set<std::string_view> exported(image.exportNames.begin(), image.exportNames.end());
    for (const std::string& name : wanted.names)
        if (!exported.count(name)) lacking.push_back(name);
    for (const uint16_t ordinal : wanted.ordinals)
        if (!image.ExportsOrdinal(ordinal)) lacking.push_back("ordinal " + std::to_string(ordinal));
    return lacking;
}

class Search {
public:
    Search(const std::string& libraryFile, const LoaderContext& context)
        : libraryFile(libraryFile), libraryFolder(FolderName(libraryFile)), context(context) {}

    const FileImports& Read(const std::string& file) {
        const auto known = files.find(file);
        if (known != files.end()) return known->second;
        FileImports read;
        try {
            read.imports = ReadPeImports(*OpenFileRanges(file, LibraryReadLimit));
            read.image = ReadPeImage(*OpenFileRanges(file, LibraryReadLimit));
            read.readable = true;
        } catch (const Exception&) {
        }
        return files.emplace(file, std::move(read)).first->second;
    }

    Walk From(Try attempt) {
        Walk walk;
        std::set<std::string> seen{LowerCase(std::string(FileNameOf(libraryFile)))};
        Follow(libraryFile, Read(libraryFile).imports, 0, attempt, walk, seen);
        return walk;
    }

    // `wanted` are the functions the importer takes from it, when they are to be checked.
    Dependency Resolve(const std::string& name, const std::string& importer, Try attempt,
                       const PeImportedFunctions* wanted = nullptr) {
        Dependency d;
        d.name = name;
        d.importer = importer;
        d.wanted = wanted;
        const std::string file = BareLibraryFileName(name);
        const std::string lower = LowerCase(file);
        if (lower.rfind("api-ms-win-", 0) == 0 || lower.rfind("ext-ms-", 0) == 0 || IsSideBySide(lower) ||
            std::find(context.knownDlls.begin(), context.knownDlls.end(), lower) != context.knownDlls.end()) {
            d.outcome = Outcome::WithoutFile;
            return d;
        }
        for (const auto& [folder, origin] : Folders(attempt)) {
            const std::string candidate = PathForView(folder + "\\" + file, context.view, context.windowsFolder);
            if (!FileExists(candidate)) continue;
            const FileImports& read = Read(candidate);
            if (read.readable && !read.imports.problem.empty()) {
                d.outcome = Outcome::Damaged;
                d.file = candidate;
                d.problem = read.imports.problem;
                return d;
            }
            if (read.readable && read.imports.machine != ViewMachine(context.view)) {
                if (d.file.empty()) {
                    d.file = candidate;
                    d.machine = read.imports.machine;
                    d.origin = origin;
                }
                continue;  // the system passes over it and searches on
            }
            d.outcome = Outcome::Found;
            d.file = candidate;
            d.origin = origin;
            // The system's own DLLs match the system; a Visual C++ runtime there may be older
            // than the library, as may a vendor's DLL anywhere.
            if (wanted && read.readable && (origin != Origin::System || !VisualCppRelease(name).empty())) {
                d.functions = Lacking(*wanted, read.image);
                if (!d.functions.empty()) d.outcome = Outcome::FunctionsMissing;
            }
            return d;
        }
        d.outcome = d.file.empty() ? Outcome::Missing : Outcome::WrongMachine;
        return d;
    }

    const std::string libraryFile;
    const std::string libraryFolder;
    const LoaderContext& context;

private:
    std::vector<std::pair<std::string, Origin>> Folders(Try attempt) const {
        std::vector<std::pair<std::string, Origin>> folders;
        if (attempt == Try::Retry) {
            folders.emplace_back(libraryFolder, Origin::LibraryFolder);
            if (!context.systemFolders.empty()) folders.emplace_back(context.systemFolders.front(), Origin::System);
            return folders;
        }
        for (const std::string& folder : context.systemFolders) folders.emplace_back(folder, Origin::System);
        for (const std::string& folder : context.pathFolders) folders.emplace_back(folder, Origin::Path);
        return folders;
    }

    void Follow(const std::string& file, const PeImports& imports, size_t depth, Try attempt, Walk& walk,
                std::set<std::string>& seen) {
        if (imports.cut) walk.cut = true;
        for (const std::string& name : imports.delayed) walk.delayed.emplace_back(name, file);
        for (size_t i = 0; i < imports.required.size(); ++i) {
            const std::string& name = imports.required[i];
            if (!seen.insert(LowerCase(BareLibraryFileName(name))).second) continue;
            if (seen.size() > maxNames) {
                walk.cut = true;
                return;
            }
            walk.required.push_back(Resolve(name, file, attempt, i < imports.functions.size() ? &imports.functions[i] : nullptr));
            const Dependency found = walk.required.back();
            // The system's own DLLs bring what they need.
            if (found.outcome != Outcome::Found || found.origin == Origin::System) continue;
            const FileImports& read = Read(found.file);
            if (!read.readable) continue;
            if (depth + 1 >= maxDepth) {
                walk.cut = true;
                continue;
            }
            Follow(found.file, read.imports, depth + 1, attempt, walk, seen);
        }
    }

    std::map<std::string, FileImports> files;
};

// "Install the Microsoft Visual C++ 2015-2022 Redistributable for x64 (vc_redist.x64.exe, from
// Microsoft)", with "latest" before "Microsoft" when `latest`.
std::string InstallRedistributable(const std::string& release, const std::string& arch, bool latest) {
    return std::string("Install the ") + (latest ? "latest " : "") + "Microsoft Visual C++ " + release +
           " Redistributable for " + arch + " (" + (release == "2015-2022" ? "vc_redist." : "vcredist_") + arch +
           ".exe, from Microsoft)";
}

// What to do about a DLL that is not where the loader looks.
std::string MissingAdvice(const Dependency& d, const LoaderContext& context) {
    const std::string release = VisualCppRelease(d.name);
    const std::string arch = ViewArch(context.view);
    if (release == "debug")
        return d.name + " belongs to the Visual C++ runtime of a debug build, which only machines with Visual Studio "
                        "have: ask the vendor for a release build.";
    if (!release.empty()) return InstallRedistributable(release, arch, false) + ".";
    return "Reinstall what installed " + std::string(FileNameOf(d.importer)) + ", which should bring " + d.name +
           ", or copy " + d.name + " into the library's folder.";
}

Finding Missing(const Dependency& d, const LoaderContext& context) {
    return {"dependency-missing", Severity::Error, d.name,
            d.name + ", which " + d.importer +
                " imports, is in none of the folders where the loader looks: the library's folder, the system folders "
                "and PATH. An application that ships it in its own folder could still load the library.",
            MissingAdvice(d, context)};
}

Finding WrongMachine(const Dependency& d, const LoaderContext& context) {
    const std::string expected = PeMachineName(ViewMachine(context.view));
    return {"dependency-wrong-machine", Severity::Error, d.file,
            d.name + ", which " + d.importer + " imports, is found where the loader looks only as this " +
                PeMachineName(d.machine) + " build; " + ViewArch(context.view) + " applications load only " + expected +
                " DLLs.",
            "Install the " + expected + " build of " + d.name + " (reinstalling what brought " +
                std::string(FileNameOf(d.importer)) + " should), and keep the " + PeMachineName(d.machine) +
                " one out of the folders " + ViewArch(context.view) + " applications search."};
}

// A file of another machine that LoadLibraryW meets first: the call fails with
// ERROR_BAD_EXE_FORMAT, for which the loader does not retry.
Finding WrongMachineFirst(const Dependency& d, const Dependency* retried, const LoaderContext& context) {
    if (!retried || retried->outcome != Outcome::Found) return WrongMachine(d, context);
    const std::string other = PeMachineName(d.machine);
    return {"dependency-wrong-machine", Severity::Error, d.file,
            "LoadLibraryW finds " + d.name + ", which " + d.importer + " imports, only as this " + other +
                " build and fails with ERROR_BAD_EXE_FORMAT; the loader retries only when a DLL is missing, so the " +
                PeMachineName(ViewMachine(context.view)) + " one at " + Quoted(retried->file) + " is never tried.",
            std::string(d.origin == Origin::Path ? "Take " + Quoted(FolderName(d.file)) + " off PATH, or remove"
                                                 : "Remove") +
                " the " + other + " copy, so that the loader's first try misses it."};
}

Finding Damaged(const Dependency& d) {
    return {"dependency-damaged", Severity::Error, d.file,
            d.name + ", which " + d.importer + " imports, is this file, which the system cannot load: " + d.problem + ".",
            "Reinstall what installed " + std::string(FileNameOf(d.importer)) + ": the file is damaged."};
}

// The DLL is found, but the system cannot bind every import to it: LoadLibraryW fails with
// ERROR_PROC_NOT_FOUND, for which the loader does not retry.
Finding FunctionsMissing(const Dependency& d, const LoaderContext& context) {
    std::string named;
    const size_t shown = std::min<size_t>(d.functions.size(), 3);
    for (size_t i = 0; i < shown; ++i) named += (i == 0 ? "" : ", ") + Quoted(d.functions[i]);
    if (d.functions.size() > shown) named += " and " + std::to_string(d.functions.size() - shown) + " more";
    const std::string release = VisualCppRelease(d.name);
    const std::string arch = ViewArch(context.view);
    return {"dependency-missing-function", Severity::Error, d.file,
            d.importer + " takes " + named + " from " + d.name + ", which this file does not export, so the system does "
                                                                 "not load the library.",
            !release.empty() && release != "debug"
                ? InstallRedistributable(release, arch, true) + ": the one installed is older than the library needs."
                : "Reinstall what installed " + std::string(FileNameOf(d.importer)) + ": this " + d.name +
                      " is not the version it was built with."};
}

Finding OfFailure(const Dependency& d, const LoaderContext& context) {
    if (d.outcome == Outcome::FunctionsMissing) return FunctionsMissing(d, context);
    if (d.outcome == Outcome::WrongMachine) return WrongMachine(d, context);
    if (d.outcome == Outcome::Damaged) return Damaged(d);
    return Missing(d, context);
}

// One failure for a DLL that both tries miss: another machine's file or a damaged one found by
// either says more than "missing".
Dependency Merged(const Dependency& a, const Dependency& b) {
    for (const Outcome outcome : {Outcome::Damaged, Outcome::FunctionsMissing, Outcome::WrongMachine}) {
        if (a.outcome == outcome) return a;
        if (b.outcome == outcome) return b;
    }
    return a;
}

// Where the other try finds `d`: in its walk, or where it would have looked had it got there.
std::string FoundBy(Search& search, const Walk& walk, const Dependency& d, Try attempt) {
    const Dependency* reached = walk.Find(d.name);
    const Dependency found = reached ? *reached : search.Resolve(d.name, d.importer, attempt, d.wanted);
    return found.outcome == Outcome::Found ? found.file : "";
}

Finding Split(Search& search, const Dependency& first, const Walk& retry, const Dependency& second, const Walk& standard) {
    const std::string firstAt = FoundBy(search, retry, first, Try::Retry);
    const std::string secondAt = FoundBy(search, standard, second, Try::Standard);
    return {"dependency-split-search", Severity::Error, search.libraryFile,
            "LoadLibraryW misses " + first.name + (firstAt.empty() ? "" : ", which is only in the library's folder") +
                ", and the loader's retry, which searches only that folder and the system folder, misses " + second.name +
                (secondAt.empty() ? "" : " (it is at " + Quoted(secondAt) + ")") + "; neither try finds every DLL.",
            "Copy " + second.name + " into the library's folder, so that the retry finds every DLL."};
}

Finding OnPath(const Dependency& d) {
    return {"dependency-on-path", Severity::Warning, d.file,
            d.name + ", which " + d.importer +
                " imports, is found only through PATH; an application started with a PATH without " +
                Quoted(FolderName(d.file)) + " does not load the library.",
            "Copy " + d.name + " into the library's folder, or keep its folder on the system's PATH, not only on this "
                               "console's."};
}

// Delay-loaded DLLs are loaded when first called, by LoadLibrary's search; none stops the library from loading.
void AddDelayNotes(Search& search, const Walk& walk, LoaderVerdict& verdict) {
    std::set<std::string> seen;
    for (const auto& [name, importer] : walk.delayed) {
        if (walk.Find(name) || !seen.insert(LowerCase(BareLibraryFileName(name))).second) continue;
        const Dependency standard = search.Resolve(name, importer, Try::Standard);
        if (!standard.Fails() || !search.Resolve(name, importer, Try::Retry).Fails()) continue;
        const std::string release = VisualCppRelease(name);
        verdict.Add({"dependency-delay-missing", Severity::Info, name,
                     importer + " loads " + name +
                         " only when it first calls into it (delay-loaded), and it is in none of the folders where the "
                         "loader looks; the library loads, but may fail once it needs " + name + ".",
                     release.empty() ? "Nothing needs doing unless the library fails in use; then reinstall it."
                                     : MissingAdvice(standard, search.context)});
    }
}

}  // namespace

LoaderVerdict CheckLibraryDependencies(const std::string& libraryFile, const LoaderContext& context) {
    LoaderVerdict verdict;
    Search search(libraryFile, context);
    const FileImports& library = search.Read(libraryFile);
    if (!library.readable) return verdict;
    if (!library.imports.problem.empty()) {
        verdict.Add({"dependency-damaged", Severity::Error, libraryFile,
                     "The library's import table cannot be read: " + library.imports.problem +
                         "; the system does not load such a file.",
                     "Reinstall what installed the library: the file is damaged."});
        return verdict;
    }

    const Walk standard = search.From(Try::Standard);
    const Walk retry = search.From(Try::Retry);
    const Dependency* first = standard.FirstFailure();
    const bool retried = first && first->outcome == Outcome::Missing;
    const bool loads = !first || (retried && !retry.FirstFailure());

    if (loads) {
        const Walk& used = first ? retry : standard;
        if (!first) {
            // Found through PATH by the first try, and not by the retry: only how the
            // application is started decides.
            for (const Dependency& d : standard.required) {
                const Dependency* again = retry.Find(d.name);
                if (d.origin == Origin::Path && (!again || again->Fails())) verdict.Add(OnPath(d));
            }
        }
        AddDelayNotes(search, used, verdict);
    } else {
        if (!retried) {
            verdict.Add(first->outcome == Outcome::WrongMachine ? WrongMachineFirst(*first, retry.Find(first->name), context)
                                                                : OfFailure(*first, context));
        }
        // A DLL that the first try never reached, its importer missing there, is looked for
        // as that try would have looked for it.
        bool both = false;
        for (const Dependency& d : retry.required) {
            if (!d.Fails()) continue;
            const Dependency* reached = standard.Find(d.name);
            const Dependency before = reached ? *reached : search.Resolve(d.name, d.importer, Try::Standard, d.wanted);
            if (!before.Fails()) continue;
            both = true;
            if (!retried && LowerCase(d.name) == LowerCase(first->name)) continue;
            verdict.Add(OfFailure(Merged(before, d), context));
        }
        if (retried && !both) verdict.Add(Split(search, *first, retry, *retry.FirstFailure(), standard));
    }
    if (standard.cut || retry.cut) {
        verdict.Add({"dependency-too-deep", Severity::Info, libraryFile,
                     "The library's DLLs import each other more than " + std::to_string(maxDepth) + " deep, name more than " +
                         std::to_string(maxNames) + " DLLs, or hold import tables longer than any real DLL's; the doctor "
                         "followed them no further.",
                     "Nothing needs doing; an application's own attempt tells the rest."});
    }
    return verdict;
}
