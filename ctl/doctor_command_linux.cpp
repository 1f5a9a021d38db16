#include "catalogue/doctor.hpp"
#include "catalogue/xdg_doctor.hpp"
#include "ctl/doctor_report.hpp"
#include "ctl/output_width.hpp"
#include "ctl/xdg_commands.hpp"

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
        "never loaded). Only reads. Exit code 6 when a finding is an error.";
    command.options = {
        {archRefusedOption, "means nothing on Linux, and is refused"},
        {{"--json", ""}, "one JSON document (schema 1) instead of the text"},
        {wideOption, wideHelp},
    };
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         General(ExitCode::FoundError)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        RefuseArch(parsed);
        const XdgDoctorReport xdg = DiagnoseXdg(ReadXdgEnvironment(), LoaderArchName());
        DoctorReport report;
        report.views.push_back({RegistryView::Machine, xdg.activeRuntimeLoads, xdg.findings, xdg.activeFile});
        out.Write(parsed.Has("--json") ? DoctorJson(report) : DoctorText(report, OutputWidth(parsed, out)));
        return report.HasError() ? ExitCode::FoundError : ExitCode::Done;
    };
    return command;
}
