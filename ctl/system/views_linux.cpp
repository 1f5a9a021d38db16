/*
 * Builds Linux's single runtime view from the XDG folders, with the file the loader takes and
 * where each manifest came from. It refuses --arch, and lets set name an unlisted manifest by
 * path, which then joins the view.
 */
#include "ctl/system/views.hpp"

#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/system/options_linux.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/real_path.hpp"

namespace {

// Follows the loader's order: XR_RUNTIME_JSON wins; else the legacy candidate is used, reported by
// its link target when it is a link; with neither, the result is nullopt.
std::optional<ActiveFileKind> KindOf(const XdgListing& machine) {
    if (machine.search.runtimeJson) return ActiveFileKind{"XR_RUNTIME_JSON", *machine.search.runtimeJson};
    const ProbedCandidate* legacy = machine.search.Legacy();
    if (legacy == nullptr) return std::nullopt;
    if (legacy->isLink) return ActiveFileKind{"link", legacy->linkTarget};
    return ActiveFileKind{"file", legacy->candidate.path};
}

}  // namespace

void RefuseArch(const ParsedOptions& parsed) {
    if (parsed.Has(archRefusedOption.name))
        throw EUsageError("--arch means nothing on Linux: applications of every architecture read the same active "
                          "files, and set writes both active_runtime.json and its architecture's name");
}

std::vector<RegistryView> ChosenViews(const ParsedOptions& parsed, ArchChoice) {
    RefuseArch(parsed);
    return {RegistryView::Machine};
}

std::vector<RuntimeView> ReadRuntimeViews(const std::vector<RegistryView>&) {
    XdgListing machine = ListXdgRuntimes(ReadXdgEnvironment(), LoaderArchName());
    FileViewFacts files{machine.activeFile, KindOf(machine), {}};
    // foundIn follows the order of installed, one entry per manifest.
    for (const InstalledManifest& manifest : machine.installed) files.foundIn.push_back(manifest.foundIn);
    std::vector<RuntimeView> views;
    views.push_back({std::move(machine.listing), std::move(files)});
    return views;
}

std::string NamedManifest(std::vector<RuntimeView>& views, const std::string& operand) {
    // Indexes and names, having no slash, pass through unchanged, as does a path that cannot be
    // resolved.
    if (operand.find('/') == std::string::npos || views.empty()) return operand;
    const std::optional<std::string> real = ResolvedPath(operand);
    if (!real) return operand;
    RuntimeView& view = views.front();
    // Both sides are compared after resolution, so a link to a listed manifest returns that
    // manifest's listed path instead of adding it a second time.
    for (const ListedRuntime& entry : view.listing.runtimes)
        if (ResolvedPath(entry.manifestPath).value_or(entry.manifestPath) == *real) return entry.manifestPath;
    AddXdgManifest(view.listing, *real, ReadXdgEnvironment());
    if (view.files) view.files->foundIn.push_back("the command line");
    return *real;
}
