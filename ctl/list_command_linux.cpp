/*
 * Defines the Linux list command. It rejects --arch and gathers the installed runtimes for the
 * loader's architecture from the XDG environment. It prints them as a table fitted to the width,
 * or as one JSON document holding a single view.
 */
#include "catalogue/runtimes/family.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/json_forms.hpp"
#include "ctl/output_width.hpp"
#include "ctl/runtime_text.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text_table.hpp"

namespace {

// The heading counts the runtimes and names the active file. For example, arch A with one runtime
// and active file F gives "A: 1 runtime installed; the loader takes F".
std::string ListTable(const XdgListing& machine, size_t width) {
    const size_t count = machine.listing.runtimes.size();
    std::string text = machine.arch + ": ";
    text += count == 0 ? "no runtime installed" : std::to_string(count) + (count == 1 ? " runtime installed" : " runtimes installed");
    text += machine.activeFile.empty() ? "; the loader finds no active file\n" : "; the loader takes " + machine.activeFile + "\n";
    // With no runtimes only the heading is returned, with no header row.
    if (count == 0) return text;
    std::vector<std::vector<std::string>> rows = {{" ", "INDEX", "NAME", "FAMILY", "MANIFEST", "LIBRARY", "FOUND IN", "STATE"}};
    for (size_t i = 0; i < count; ++i) {
        const ListedRuntime& entry = machine.listing.runtimes[i];
        // Without a display name, the family and library columns show "-" instead of values from
        // the reading.
        const bool read = entry.DisplayName().has_value();
        const std::optional<std::string_view> family = read ? RuntimeFamilyName(entry.reading.iconIndex) : std::nullopt;
        // machine.installed is indexed by the runtime's position, so it must hold an entry for
        // each listed runtime, in the same order.
        rows.push_back({entry.active ? "*" : "", IndexText(entry.tolvaneIndex), entry.DisplayName().value_or("-"),
                        family ? std::string(*family) : "-", entry.manifestPath, read ? entry.reading.libraryPath : "-",
                        machine.installed[i].foundIn, StateText(entry)});
    }
    // Paths give way in the middle, the state at its end; the mark, index, name and family stay.
    TableLayout layout{"  "};
    layout.width = width;
    // The eight fits match the header's eight columns by position.
    layout.fits = {CellFit::Whole, CellFit::Whole, CellFit::Whole, CellFit::Whole, CellFit::Middle, CellFit::Middle,
                   CellFit::Middle, CellFit::End};
    return text + FormatTable(rows, layout);
}

std::string ListJson(const XdgListing& machine) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    json.BeginObject().Key("arch").String(machine.arch);
    // An empty activeFile is passed as nullopt rather than as an empty string.
    json.Key("activeFile").OptionalString(machine.activeFile.empty() ? std::nullopt
                                                                      : std::optional<std::string>(machine.activeFile));
    json.Key("runtimes").BeginArray();
    // WriteListedRuntime is the same writer the Windows list report uses for each entry.
    for (const ListedRuntime& entry : machine.listing.runtimes) WriteListedRuntime(json, entry);
    json.EndArray().EndObject();
    json.EndArray().EndObject();
    return json.Text();
}

}  // namespace

CommandSpec ListCommand() {
    CommandSpec command;
    command.name = "list";
    command.summary = "every installed runtime, with its index and state";
    command.description =
        "Lists the runtime manifests in openxr/1/ of the XDG data and configuration\n"
        "folders, SteamVR's in every Steam library, and whatever the active files point\n"
        "at: the index to choose it by, the display name, the family, the manifest and\n"
        "library paths, where it was found, and the state: usable, manifest missing,\n"
        "library missing, or the manifest's error. \"*\" marks the one the loader takes.";
    command.options = ReportOptions("the table");
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        RefuseArch(parsed);
        // A single listing is made for LoaderArchName, so both output forms hold exactly one view.
        const XdgListing machine = ListXdgRuntimes(ReadXdgEnvironment(), LoaderArchName());
        out.Write(parsed.Has("--json") ? ListJson(machine) : ListTable(machine, OutputWidth(parsed, out)));
        return ExitCode::Done;
    };
    return command;
}
