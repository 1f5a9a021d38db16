/*
 * Defines the Windows layers command and its three actions. The run lambda picks the action from
 * the first operand. list reads each chosen view and prints JSON or a table. enable and disable
 * read the listings, let PlanLayerSwitch choose the values to write, write them, then report the
 * plan. Each action refuses the options meant for the others, so a stray flag fails as a usage
 * error instead of being ignored.
 */
#include "ctl/layers_command_win.hpp"

#include "catalogue/layers/input.hpp"
#include "ctl/arch.hpp"
#include "ctl/layer_plan.hpp"
#include "ctl/layers_report.hpp"
#include "ctl/output_width.hpp"
#include "platform/base/errors.hpp"

namespace {

// Returns one listing per view, in the order ViewsOf gave them, so the reports keep that order of
// views.
std::vector<LayerListing> ReadListings(const std::vector<RegistryView>& views) {
    std::vector<LayerListing> listings;
    for (const RegistryView view : views) listings.push_back(ReadLayerListing(view));
    return listings;
}

// Throws a usage error naming the option and the action when an option that action does not use is
// given.
void Refuse(const ParsedOptions& parsed, std::string_view option, std::string_view action) {
    if (parsed.Has(option))
        throw EUsageError("option '" + std::string(option) + "' is not for 'layers " + std::string(action) +
                          "'; see 'tolvanectl layers --help'");
}

ExitCode List(const ParsedOptions& parsed, TextSink& out) {
    // list takes no layer operand, so anything after the action word is refused.
    if (parsed.operands.size() > 1)
        throw EUsageError("unexpected argument '" + parsed.operands[1] + "'; see 'tolvanectl layers --help'");
    Refuse(parsed, "--user", "list");
    Refuse(parsed, "--force", "list");
    const std::vector<LayerListing> listings =
        ReadListings(ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64)));
    out.Write(parsed.Has("--json") ? LayersJson(listings) : LayersTable(listings, OutputWidth(parsed, out)));
    return ExitCode::Done;
}

ExitCode Switch(const ParsedOptions& parsed, TextSink& out, bool enable) {
    const std::string action = enable ? "enable" : "disable";
    // operands[0] is the action and operands[1] the layer, so fewer than two operands is a usage
    // error.
    if (parsed.operands.size() < 2) throw EUsageError("layers " + action + " needs <layer>; see 'tolvanectl layers --help'");
    Refuse(parsed, "--json", action);
    Refuse(parsed, wideOption.name, action);
    const bool user = parsed.Has("--user");
    std::string note;
    std::vector<RegistryView> views = ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64));
    if (user) {
        // HKEY_CURRENT_USER\Software is shared by both views: one write serves both.
        if (parsed.Has(archOption.name))
            note = "note: HKCU\\Software is one key for 32-bit and 64-bit applications; --arch changes nothing with --user\n";
        // With --user the views collapse to the 64-bit one, so the shared key gets a single write.
        // For example, --arch both --user reads one listing, not two, and the note is printed
        // first.
        views = {RegistryView::Bits64};
    }
    const std::vector<LayerListing> listings = ReadListings(views);
    // Each planned entry carries the write it needs, and the same plan feeds the report once the
    // writes are done.
    const std::vector<PlannedLayerWrite> plan = PlanLayerSwitch(
        listings, {parsed.operands[1], enable, user ? LayerHive::CurrentUser : LayerHive::LocalMachine, parsed.Has("--force")});
    std::vector<LayerWrite> writes;
    for (const PlannedLayerWrite& planned : plan) writes.push_back(planned.write);
    WriteLayerValues(writes);
    // The report is printed only after WriteLayerValues returns.
    out.Write(note + LayerSwitchReport(plan, enable));
    return ExitCode::Done;
}

}  // namespace

CommandSpec LayersCommand() {
    CommandSpec command;
    command.name = "layers";
    command.operand = "[list | enable <layer> | disable <layer>]";
    command.maxOperands = 2;
    command.summary = "the OpenXR API layers and the chain applications get; on, off";
    command.description =
        "list (the default): every layer under ApiLayers with its state, then the chain\n"
        "of layers an application gets, elevated or not, in this console's environment.\n"
        "enable, disable: DWORD 0 or 1 for the layer's value in HKLM, or HKCU (--user).\n"
        "<layer>: an index as list shows it, a manifest path, or a layer's name.";
    command.options = {
        {archOption, "x64 (64-bit applications, the default), x86 or both"},
        {{"--json", ""}, "list: one JSON document (schema 1) instead of the table"},
        {{"--user", ""}, "enable, disable: in HKCU, one key for both views"},
        {{"--force", ""}, "enable, disable: replace a value that is no DWORD"},
        {wideOption, wideHelp},
    };
    command.exitCodes = {General(ExitCode::Done),
                         General(ExitCode::SystemFailure),
                         General(ExitCode::Usage),
                         {ExitCode::NoSuchRuntime, "no such layer, or more than one"},
                         General(ExitCode::AccessDenied),
                         {ExitCode::NotUsable, "the layer's value is not a DWORD, and no --force"}};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // No operand means list.
        const std::string action = parsed.operands.empty() ? "list" : parsed.operands.front();
        if (action == "list") return List(parsed, out);
        if (action == "enable" || action == "disable") return Switch(parsed, out, action == "enable");
        throw EUsageError("'" + action + "' is not a layers action (list, enable, disable); see 'tolvanectl layers --help'");
    };
    return command;
}
