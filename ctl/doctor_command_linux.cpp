/*
 * Builds the Linux doctor command, which checks the XDG active-runtime files and the API layers,
 * and returns FoundError when the report has an error. It takes the XDG findings and appends the
 * layer findings, which are checked against the process's XR_ENABLE_API_LAYERS and
 * XR_API_LAYER_PATH. All the findings go into one Machine view, along with the system loader and
 * the loader generations. The report is then printed as text or as JSON.
 */
#include <cstdlib>

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/layers/check.hpp"
#include "catalogue/layers/input.hpp"
#include "catalogue/doctor/xdg_doctor.hpp"
#include "ctl/doctor_report.hpp"
#include "ctl/output_width.hpp"
#include "ctl/xdg_commands.hpp"

namespace {

// Keeps an unset variable (nullopt) apart from one that is set to an empty string.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// The API layers' findings, for applications started here and for set-user-ID ones, whose
// loader reads the folders as secure execution does.
std::vector<Finding> LayerFindings(LayerListing listing, const LayerListing& secure) {
    // listing is taken by value, so only this copy receives the secure listing's elevated flag
    // before the check.
    listing.elevated = secure.elevated;
    LayerVariables variables;
    // Only the process member of each variable is filled in here.
    variables.enableApiLayers.process = Variable("XR_ENABLE_API_LAYERS");
    variables.apiLayerPath.process = Variable("XR_API_LAYER_PATH");
    return CheckLayers(listing, variables);
}

}  // namespace

CommandSpec DoctorCommand() {
    CommandSpec command;
    command.name = "doctor";
    command.summary = "why OpenXR applications would or would not get the active runtime";
    command.description =
        "Checks, by the OpenXR loader's own rules (1.0.20, and where newer loaders\n"
        "differ), whether applications started here get a runtime: XR_RUNTIME_JSON, the\n"
        "active files in the loader's order (dangling links, broken files, folders it\n"
        "may not search), the manifest, and its library (an ELF object of this machine\n"
        "exporting the negotiation function, with every library it needs found; read,\n"
        "never loaded); then the API layers, as \"tolvanectl layers\" lists them. Only\n"
        "reads. Exit code 6 when a finding is an error.";
    command.options = ReportOptions("the text");
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         General(ExitCode::FoundError)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        RefuseArch(parsed);
        const XdgEnvironment env = ReadXdgEnvironment();
        const XdgDoctorReport xdg = DiagnoseXdg(env, LoaderArchName());
        // Each listing is read once and used twice: for the layer findings and for XdgGenerations.
        const LayerListing layers = ReadXdgLayerListing(false), secureLayers = ReadXdgLayerListing(true);
        std::vector<Finding> findings = xdg.findings;
        for (Finding& finding : LayerFindings(layers, secureLayers)) findings.push_back(std::move(finding));
        DoctorReport report;
        // All the findings sit in one view tagged RegistryView::Machine, so the text report prints
        // a single heading with no bit-width label.
        report.views.push_back({RegistryView::Machine, xdg.activeRuntimeLoads, std::move(findings), xdg.activeFile});
        report.views[0].systemLoader = FindSystemLoader(env);
        // When no active file was found, the generations are checked against the relative name
        // "openxr/1/" followed by ActiveFileName.
        AddGenerations(report.views[0], XdgGenerations(env, LoaderArchName(), layers, secureLayers),
                       xdg.activeFile.empty() ? "openxr/1/" + std::string(ActiveFileName) : xdg.activeFile,
                       "Let \"tolvanectl set <runtime>\" write both active file names, so that every loader takes "
                       "the same runtime.");
        out.Write(parsed.Has("--json") ? DoctorJson(report) : DoctorText(report, OutputWidth(parsed, out)));
        return report.HasError() ? ExitCode::FoundError : ExitCode::Done;
    };
    return command;
}
