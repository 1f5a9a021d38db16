/*
 * Builds the layers command, whose first operand is an action that defaults to list. The list
 * action checks its own operands and options, then prints the layer listings as a table or as
 * JSON. Any other action goes to SwitchLayers, which gets the parsed options and returns the text
 * to print.
 */
#include "ctl/cli/output_width.hpp"
#include "ctl/commands/commands.hpp"
#include "ctl/commands/row.hpp"
#include "ctl/reports/layers_report.hpp"
#include "ctl/system/layers.hpp"
#include "ctl/system/views.hpp"
#include "platform/base/errors.hpp"

namespace {

// Throws a usage error when an option that list does not take, but that other layers actions
// accept, is given to list.
void Refuse(const ParsedOptions& parsed, std::string_view option) {
    if (parsed.Has(option))
        throw EUsageError("option '" + std::string(option) + "' is not for 'layers list'; see 'tolvanectl layers --help'");
}

ExitCode List(const ParsedOptions& parsed, TextSink& out) {
    // maxOperands allows two operands for the switching actions, so only list rejects a second
    // one, such as "list foo".
    if (parsed.operands.size() > 1)
        throw EUsageError("unexpected argument '" + parsed.operands[1] + "'; see 'tolvanectl layers --help'");
    Refuse(parsed, "--user");
    Refuse(parsed, "--force");
    const std::vector<LayerListing> listings = ReadLayerListings(ChosenViews(parsed, ArchChoice::X64));
    out.Write(parsed.Has("--json") ? LayersJson(listings) : LayersTable(listings, OutputWidth(parsed, out)));
    return ExitCode::Done;
}

}  // namespace

CommandSpec LayersCommand() {
    const SystemRow system = LayersRow();
    CommandSpec command = RowOf("layers", system);
    command.maxOperands = 2;  // an action and its layer; where there is no such action, it gets its reason
    command.options = Options({system.where, system.more, {{wideOption, wideHelp}}});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::string action = parsed.operands.empty() ? "list" : parsed.operands.front();
        if (action == "list") return List(parsed, out);
        out.Write(SwitchLayers(action, parsed));
        return ExitCode::Done;
    };
    return command;
}
