#include "ctl/list_command_win.hpp"

#include "ctl/arch.hpp"
#include "ctl/list_report.hpp"
#include "ctl/registry_reading_win.hpp"

CommandSpec ListCommand() {
    CommandSpec command;
    command.name = "list";
    command.summary = "every registered runtime, with its index, state and data";
    command.description =
        "Lists every value under AvailableRuntimes of the chosen view in registry\n"
        "order: the index Tolvane.exe gives it (\"-\" where it leaves the entry out),\n"
        "the display name, the family, the registry data, the manifest and library\n"
        "paths, and the state: usable, manifest missing, library missing, or the\n"
        "manifest's error. The active entry is marked with \"*\".";
    command.options = {
        {archOption, "x64 (64-bit applications, the default), x86 or both"},
        {{"--json", ""}, "one JSON document (schema 1) instead of the table"},
    };
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::vector<RuntimeListing> listings =
            ReadListings(ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64)));
        out.Write(parsed.Has("--json") ? ListJson(listings) : ListTable(listings));
        return ExitCode::Done;
    };
    return command;
}
