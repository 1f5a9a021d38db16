#include "catalogue/libraries/dll_check.hpp"

#include "catalogue/libraries/dll_dependencies.hpp"
#include "platform/base/errors.hpp"
#include "platform/binary/pe_image.hpp"
#include "platform/os/file_ops.hpp"

namespace {

// The file is read whole to reach its export table; runtime libraries stay far below this.
constexpr uint64_t libraryReadLimit = uint64_t{1} << 30;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A 32-bit build without a .def file exports __stdcall functions as "name@bytes", which
// GetProcAddress does not find under the plain name.
std::string DecoratedExport(const PeImage& image, const std::string& function) {
    for (const std::string& name : image.exportNames)
        if (name.size() > function.size() + 1 && name.compare(0, function.size() + 1, function + "@") == 0) return name;
    return "";
}

}  // namespace

void CheckRuntimeLibrary(const std::string& libraryFile, const LoaderContext& context,
                         const std::string& negotiateFunction, LoaderVerdict& verdict) {
    const RegistryView view = context.view;
    std::string bytes;
    try {
        bytes = ReadFileBytes(libraryFile, libraryReadLimit);
    } catch (const Exception& error) {
        verdict.Add({"library-unreadable", Severity::Warning, libraryFile,
                     "The library could not be read to check it: " + error.Message() + ".",
                     "Run the doctor again when no installer is writing the runtime's files."});
        return;
    }
    const PeImage image = ReadPeImage(bytes);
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
    }
}
