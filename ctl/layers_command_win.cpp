#include "ctl/layers_command_win.hpp"

#include "catalogue/layer_input.hpp"
#include "ctl/arch.hpp"
#include "ctl/layer_choice.hpp"
#include "ctl/layers_report.hpp"
#include "platform/base/errors.hpp"

namespace {

std::vector<LayerListing> ReadListings(const std::vector<RegistryView>& views) {
    std::vector<LayerListing> listings;
    for (const RegistryView view : views) listings.push_back(ReadLayerListing(view));
    return listings;
}

void Refuse(const ParsedOptions& parsed, std::string_view option, std::string_view action) {
    if (parsed.Has(option))
        throw EUsageError("option '" + std::string(option) + "' is not for 'layers " + std::string(action) +
                          "'; see 'tolvanectl layers --help'");
}

ExitCode List(const ParsedOptions& parsed, TextSink& out) {
    if (parsed.operands.size() > 1)
        throw EUsageError("unexpected argument '" + parsed.operands[1] + "'; see 'tolvanectl layers --help'");
    Refuse(parsed, "--user", "list");
    Refuse(parsed, "--force", "list");
    const std::vector<LayerListing> listings =
        ReadListings(ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64)));
    out.Write(parsed.Has("--json") ? LayersJson(listings) : LayersTable(listings));
    return ExitCode::Done;
}

ExitCode Switch(const ParsedOptions& parsed, TextSink& out, bool enable) {
    const std::string action = enable ? "enable" : "disable";
    if (parsed.operands.size() < 2) throw EUsageError("layers " + action + " needs <layer>; see 'tolvanectl layers --help'");
    Refuse(parsed, "--json", action);
    const bool user = parsed.Has("--user");
    std::string note;
    std::vector<RegistryView> views = ViewsOf(ParseArch(parsed.Value(archOption.name), ArchChoice::X64));
    if (user) {
        // HKEY_CURRENT_USER\Software is shared by both views: one write serves both.
        if (parsed.Has(archOption.name))
            note = "note: HKCU\\Software is one key for 32-bit and 64-bit applications; --arch changes nothing with --user\n";
        views = {RegistryView::Bits64};
    }
    const std::vector<LayerListing> listings = ReadListings(views);
    const std::vector<PlannedLayerWrite> plan = PlanLayerSwitch(
        listings, {parsed.operands[1], enable, user ? LayerHive::CurrentUser : LayerHive::LocalMachine, parsed.Has("--force")});
    std::vector<LayerWrite> writes;
    for (const PlannedLayerWrite& planned : plan) writes.push_back(planned.write);
    WriteLayerValues(writes);
    out.Write(note + LayerSwitchReport(plan, enable));
    return ExitCode::Done;
}

}  // namespace

CommandSpec LayersCommand() {
    CommandSpec command;
    command.name = "layers";
    command.operand = "[list | enable <layer> | disable <layer>]";
    command.maxOperands = 2;
    command.summary = "every OpenXR API layer, the chain applications get, switched on or off";
    command.description =
        "list (the default): every layer registered under ApiLayers, implicit ones first in\n"
        "the loader's order (HKLM, then HKCU), with its state, and under them the chain of\n"
        "layers an application that enables none gets, elevated or not, in this console's\n"
        "environment (XR_ENABLE_API_LAYERS, XR_API_LAYER_PATH), and whether its\n"
        "xrCreateInstance fails because of them.\n"
        "enable, disable: write DWORD 0 or 1 for the layer's value, in HKLM (an elevated\n"
        "prompt) or with --user in HKCU. <layer> is an index as list shows it, a manifest\n"
        "path, or a layer name: an exact one (letter case ignored) wins, else the one name\n"
        "that contains the text. A value that is not a DWORD is left alone without --force.";
    command.options = {
        {archOption, "x64 (64-bit applications, the default), x86 or both"},
        {{"--json", ""}, "list: one JSON document (schema 1) instead of the table"},
        {{"--user", ""}, "enable, disable: the layer registered in HKCU (both views share it)"},
        {{"--force", ""}, "enable, disable: replace a value of another type with a DWORD"},
    };
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::string action = parsed.operands.empty() ? "list" : parsed.operands.front();
        if (action == "list") return List(parsed, out);
        if (action == "enable" || action == "disable") return Switch(parsed, out, action == "enable");
        throw EUsageError("'" + action + "' is not a layers action (list, enable, disable); see 'tolvanectl layers --help'");
    };
    return command;
}
