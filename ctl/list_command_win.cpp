/*
 * Defines the Windows list command, which reads the listings of the chosen registry views and
 * prints them through ListTable or ListJson.
 */
#include "ctl/list_command_win.hpp"

#include "ctl/arch.hpp"
#include "ctl/list_report.hpp"
#include "ctl/output_width.hpp"
#include "ctl/registry_reading_win.hpp"

CommandSpec ListCommand() {
    CommandSpec command;
    command.name = "list";
    command.summary = "every registered runtime, with its index, state and data";
    command.description =
        "Lists every value under AvailableRuntimes of each view in registry order:\n"
        "the index Tolvane.exe gives it (\"-\" where it leaves the entry out), the\n"
        "display name, the family, the registry data, the manifest and library paths,\n"
        "and the state: usable (the OpenXR loader would load it), loader rejects and\n"
        "why, manifest missing, library missing, or the manifest's error. The active\n"
        "entry is marked with \"*\".";
    command.options = {
        {archOption, "x64 (64-bit applications), x86, or both (the default)"},
        {{"--json", ""}, "one JSON document (schema 1) instead of the table"},
        {wideOption, wideHelp},
    };
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage), General(ExitCode::AccessDenied)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // Unlike guard and layers, list covers both views when --arch is absent.
        const std::vector<RuntimeListing> listings =
            ReadListings(ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::Both)));
        // The table is fitted to the width that OutputWidth gives; ListJson takes no width.
        out.Write(parsed.Has("--json") ? ListJson(listings) : ListTable(listings, OutputWidth(parsed, out)));
        return ExitCode::Done;
    };
    return command;
}
