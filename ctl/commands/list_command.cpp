/*
 * Builds the list command. It reads runtime views for the views chosen with ArchChoice::Both and
 * prints them either as a table fitted to OutputWidth or as one JSON document. It returns Done
 * once the output is written.
 */
#include "ctl/cli/output_width.hpp"
#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/reports/list_report.hpp"
#include "ctl/system/views.hpp"

CommandSpec ListCommand() {
    const SystemRow system = ListRow();
    CommandSpec command = RowOf("list", system);
    command.options = Options({system.where, {JsonOption("the table"), {wideOption, wideHelp}}});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::vector<RuntimeView> views = ReadRuntimeViews(ChosenViews(parsed, ArchChoice::Both));
        out.Write(parsed.Has("--json") ? ListJson(views) : ListTable(views, OutputWidth(parsed, out)));
        return ExitCode::Done;
    };
    return command;
}
