/*
 * Defines the doctor command. Its row and --arch choice come from the system's DoctorRow. Its run
 * diagnoses the chosen views, writes one report as JSON or as text fitted to OutputWidth, and
 * exits with 6 when the report has an error.
 */
#include "ctl/cli/output_width.hpp"
#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/reports/doctor_report.hpp"
#include "ctl/system/diagnosis.hpp"
#include "ctl/system/views.hpp"

CommandSpec DoctorCommand() {
    const SystemRow system = DoctorRow();
    CommandSpec command = RowOf("doctor", system);
    command.options = Options({system.where, {JsonOption("the text"), {wideOption, wideHelp}}});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const DoctorReport report = DiagnoseViews(ChosenViews(parsed, ArchChoice::Both));
        out.Write(parsed.Has("--json") ? DoctorJson(report) : DoctorText(report, OutputWidth(parsed, out)));
        return report.HasError() ? ExitCode::FoundError : ExitCode::Done;
    };
    return command;
}
