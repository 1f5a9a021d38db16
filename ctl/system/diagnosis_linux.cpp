/*
 * Builds the Linux doctor report as one view. The view holds the XDG diagnosis of the active files
 * and manifest, plus the API layer findings from the ordinary and secure layer listings. It also
 * records the system's loader and the loader generations found. The registry views passed in are
 * ignored.
 */
#include "ctl/system/diagnosis.hpp"

#include <cstdlib>

#include "catalogue/doctor/xdg_doctor.hpp"
#include "catalogue/layers/check.hpp"
#include "catalogue/layers/input.hpp"

namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The API layers' findings, for applications started here and for set-user-ID ones, whose
// loader reads the folders as secure execution does.
std::vector<Finding> LayerFindings(LayerListing listing, const LayerListing& secure) {
    // Only the elevated flag is taken from the secure listing; the rest stays as read for ordinary
    // processes.
    listing.elevated = secure.elevated;
    LayerVariables variables;
    variables.enableApiLayers.process = Variable("XR_ENABLE_API_LAYERS");
    variables.apiLayerPath.process = Variable("XR_API_LAYER_PATH");
    return CheckLayers(listing, variables);
}

}  // namespace

DoctorReport DiagnoseViews(const std::vector<RegistryView>&) {
    const XdgEnvironment env = ReadXdgEnvironment();
    const XdgDoctorReport xdg = DiagnoseXdg(env, LoaderArchName());
    const LayerListing layers = ReadXdgLayerListing(false), secureLayers = ReadXdgLayerListing(true);
    std::vector<Finding> findings = xdg.findings;
    for (Finding& finding : LayerFindings(layers, secureLayers)) findings.push_back(std::move(finding));
    DoctorReport report;
    report.views.push_back({RegistryView::Machine, xdg.activeRuntimeLoads, std::move(findings), xdg.activeFile});
    report.views[0].systemLoader = FindSystemLoader(env);
    // When no active file was found, the default name under openxr/1/ is used as the subject of
    // the generation advice.
    AddGenerations(report.views[0], XdgGenerations(env, LoaderArchName(), layers, secureLayers),
                   xdg.activeFile.empty() ? "openxr/1/" + std::string(ActiveFileName) : xdg.activeFile,
                   "Let \"tolvanectl set <runtime>\" write both active file names, so that every loader takes "
                   "the same runtime.");
    return report;
}
