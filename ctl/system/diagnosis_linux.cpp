#include "ctl/system/diagnosis.hpp"

#include <algorithm>
#include <cstdlib>

#include "catalogue/doctor/xdg_doctor.hpp"
#include "catalogue/layers/check.hpp"
#include "ctl/system/layers.hpp"

namespace {

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The API layers' findings, for applications started here and for set-user-ID ones, whose
// loader reads the folders as secure execution does.
std::vector<Finding> LayerFindings() {
    const LayerListing listing = ReadLayerListings({RegistryView::Machine}).front();
    LayerVariables variables;
    variables.enableApiLayers.process = Variable("XR_ENABLE_API_LAYERS");
    variables.apiLayerPath.process = Variable("XR_API_LAYER_PATH");
    return CheckLayers(listing, variables);
}

}  // namespace

DoctorReport DiagnoseViews(const std::vector<RegistryView>&) {
    const XdgDoctorReport xdg = DiagnoseXdg(ReadXdgEnvironment(), LoaderArchName());
    std::vector<Finding> findings = xdg.findings;
    for (Finding& finding : LayerFindings()) findings.push_back(std::move(finding));
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
    DoctorReport report;
    report.views.push_back({RegistryView::Machine, xdg.activeRuntimeLoads, std::move(findings), xdg.activeFile});
    return report;
}
