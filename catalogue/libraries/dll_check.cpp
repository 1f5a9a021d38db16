#include "catalogue/libraries/dll_check.hpp"

#include <set>

#include "catalogue/libraries/dll_dependencies.hpp"
#include "catalogue/libraries/read_limit.hpp"
#include "catalogue/loader/paths.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"
#include "platform/binary/pe_image.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// Real forwarders go one or two DLLs further; a longer chain is followed no further.
constexpr size_t maxForwards = 16;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A 32-bit build without a .def file exports __stdcall functions as "name@bytes", which
// GetProcAddress does not find under the plain name.
std::string DecoratedExport(const PeImage& image, const std::string& function) {
    for (const std::string& name : image.exportNames)
        if (name.size() > function.size() + 1 && name.compare(0, function.size() + 1, function + "@") == 0) return name;
    return "";
}

// The system follows a forwarded export ("fwb.xrNegotiate...") to the DLL it names, found as
// the library's own imports are, and there to the function, which may be forwarded again. The
// chain as "rt.dll → fwb.dll → rt.dll" when it comes back to a DLL's function it has passed,
// on which the system's loader fails; "" when it ends, leaves the library's folder and the
// system folders, or passes the bound.
std::string ForwardLoop(const std::string& libraryFile, const PeImage& image, const std::string& function,
                        const LoaderContext& context) {
    // The library's folder as its path writes it, so that a forwarder to the library itself
    // names the same file.
    const std::string folder = FolderOf(libraryFile);
    const auto key = [](const std::string& file, const std::string& name) { return LowerCase(file) + "!" + name; };
    std::set<std::string> passed{key(libraryFile, function)};
    std::string chain(FileNameOf(libraryFile));
    std::optional<std::string> forward = image.ForwarderOf(function);
    for (size_t hop = 0; forward && hop < maxForwards; ++hop) {
        const size_t dot = forward->rfind('.');
        if (dot == std::string::npos || dot + 1 == forward->size() || (*forward)[dot + 1] == '#') return "";
        const std::string dll = BareLibraryFileName(forward->substr(0, dot));
        const std::string name = forward->substr(dot + 1);
        std::vector<std::string> candidates{folder + dll};
        for (const std::string& system : context.systemFolders) candidates.push_back(system + "\\" + dll);
        std::string file;
        for (const std::string& candidate : candidates)
            if (FileExists(PathForView(candidate, context.view, context.windowsFolder))) {
                file = candidate;
                break;
            }
        if (file.empty()) return "";
        chain += " \u2192 " + dll;
        if (!passed.insert(key(file, name)).second) return chain;
        PeImage next;
        try {
            next = ReadPeImage(*OpenFileRanges(PathForView(file, context.view, context.windowsFolder), LibraryReadLimit));
        } catch (const Exception&) {
            return "";
        }
        if (!next.problem.empty()) return "";
        forward = next.ForwarderOf(name);
    }
    return "";
}

}  // namespace

void CheckRuntimeLibrary(const std::string& libraryFile, const LoaderContext& context,
                         const std::string& negotiateFunction, LoaderVerdict& verdict) {
    const RegistryView view = context.view;
    PeImage image;
    try {
        image = ReadPeImage(*OpenFileRanges(libraryFile, LibraryReadLimit));
    } catch (const Exception& error) {
        verdict.Add({"library-unreadable", Severity::Warning, libraryFile,
                     "The library could not be read to check it: " + error.Message() + ".",
                     "Run the doctor again when no installer is writing the runtime's files."});
        return;
    }
    if (!image.problem.empty()) {
        verdict.Add({"library-not-pe", Severity::Error, libraryFile,
                     "The library is not a Windows DLL that the loader can load: " + image.problem + ".",
                     "Reinstall the runtime: this file is damaged or is not its library."});
        return;
    }

    const uint16_t expected = view == RegistryView::Bits32 ? PeMachineX86 : PeMachineX64;
    const std::string arch = ViewArch(view);
    if (image.machine != expected) {
        std::string message = "The library is built for " + PeMachineName(image.machine) + ", but " + arch +
                              " applications load only " + PeMachineName(expected) + " libraries";
        // On Windows on Arm, ARM64 applications read the 64-bit view too; x64 ones cannot use it.
        if (image.machine == PeMachineArm64 && view == RegistryView::Bits64)
            message += " (ARM64 applications on Windows on Arm read this view too, and could)";
        verdict.Add({"library-wrong-machine", Severity::Error, libraryFile, message + ".",
                     "Make the runtime's " + PeMachineName(expected) + " manifest the active one for the " + arch +
                         " view, or reinstall the runtime."});
        return;
    }

    // The system loads the imported DLLs before the loader can ask for the export.
    verdict.Absorb(CheckLibraryDependencies(libraryFile, context));
    if (!image.Exports(negotiateFunction)) {
        std::string message = "The library does not export " + Quoted(negotiateFunction) +
                              ", the function the loader negotiates with";
        if (const std::string decorated = DecoratedExport(image, negotiateFunction); !decorated.empty())
            message += "; it exports " + Quoted(decorated) + ", a decorated name the loader does not ask for";
        verdict.Add({"library-no-negotiate-export", Severity::Error, libraryFile, message + ".",
                     "This is not an OpenXR runtime library, or not the one the manifest means: check its "
                     "\"library_path\" and \"functions\"."});
        return;
    }
    if (const std::string loop = ForwardLoop(libraryFile, image, negotiateFunction, context); !loop.empty()) {
        verdict.Add({"library-forward-loop", Severity::Error, libraryFile,
                     "The library forwards " + Quoted(negotiateFunction) + " to another DLL, and the forwarders come "
                     "back to a DLL they have passed (" + loop + "); the system fails to load such a library, so "
                     "the loader never gets the function.",
                     "Reinstall the runtime: its DLLs are damaged or do not belong together."});
    }
}
