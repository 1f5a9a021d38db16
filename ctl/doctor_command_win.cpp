/*
 * Builds the Windows doctor command. It turns --arch into registry views, reads the doctor input
 * for those views, diagnoses it, and prints the report as text or as JSON. The exit code is
 * FoundError when the report holds an error finding, and Done otherwise.
 */
#include "ctl/doctor_command_win.hpp"

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/doctor/input.hpp"
#include "ctl/arch.hpp"
#include "ctl/doctor_report.hpp"
#include "ctl/output_width.hpp"

CommandSpec DoctorCommand() {
    CommandSpec command;
    command.name = "doctor";
    command.summary = "why OpenXR applications would or would not get the active runtime";
    command.description =
        "Checks, by the OpenXR loader's own rules, whether applications of each view get\n"
        "the active runtime: \"ActiveRuntime\", its manifest, its library (read, never\n"
        "loaded), the registered entries, XR_RUNTIME_JSON and both views together. Only\n"
        "reads. Exit code 6 when a finding is an error, as is what keeps an active\n"
        "runtime from loading.";
    command.options = {
        {archOption, "x64 (64-bit applications), x86, or both (the default)"},
        {{"--json", ""}, "one JSON document (schema 1) instead of the text"},
        {wideOption, wideHelp},
    };
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                        {ExitCode::FoundError, "a finding is an error: an active runtime does not load"}};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // ArchChoice::Both is passed as the fallback, so without --arch both views are diagnosed,
        // as the option's help says.
        const std::vector<RegistryView> views = ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::Both));
        const DoctorReport report = Diagnose(ReadDoctorInput(views));
        out.Write(parsed.Has("--json") ? DoctorJson(report) : DoctorText(report, OutputWidth(parsed, out)));
        return report.HasError() ? ExitCode::FoundError : ExitCode::Done;
    };
    return command;
}
