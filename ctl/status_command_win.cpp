/*
 * Builds the status command: its help text, options and exit codes, and a run step. The run step
 * reads the runtime listing of each chosen registry view, writes it as a table or as JSON, and
 * returns the verdict over those listings as the exit code.
 */
#include "ctl/status_command_win.hpp"

#include "ctl/arch.hpp"
#include "ctl/registry_reading_win.hpp"
#include "ctl/output_width.hpp"
#include "ctl/status_report.hpp"
#include "ctl/status_verdict.hpp"

CommandSpec StatusCommand() {
    CommandSpec command;
    command.name = "status";
    command.summary = "the active runtime of each view, and whether it is usable";
    command.description =
        "Shows, per registry view, \"ActiveRuntime\" as stored (its type and text, or\n"
        "absent), whether it names a registered entry, and whether that entry is usable\n"
        "(the OpenXR loader of its view would load it).";
    command.options = {
        {archOption, "x64 (64-bit applications), x86, or both (the default)"},
        {{"--json", ""}, "one JSON document (schema 1) instead of the table"},
        {wideOption, wideHelp},
    };
    command.exitCodes =
        StatusExitCodes({General(ExitCode::SystemFailure), General(ExitCode::Usage), General(ExitCode::AccessDenied)});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // ParseArch falls back to ArchChoice::Both when --arch is not given, so both views are
        // read unless the user picks one.
        const std::vector<RuntimeListing> listings =
            ReadListings(ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::Both)));
        out.Write(parsed.Has("--json") ? StatusJson(listings) : StatusTable(listings, OutputWidth(parsed, out)));
        return StatusVerdict(listings);
    };
    return command;
}
