/*
 * Defines Linux's status command, which reports the one view of the machine's XDG listing for the
 * loader's arch. KindOf works out what the loader takes: XR_RUNTIME_JSON when present, else the
 * candidate Legacy returns, as a link or a file of its own. StatusTable and StatusJson both
 * combine that with the listing's active entry. The command prints one or the other, then exits
 * with StatusVerdict over that one listing.
 */
#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/json_forms.hpp"
#include "ctl/output_width.hpp"
#include "ctl/runtime_text.hpp"
#include "ctl/status_verdict.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text_table.hpp"

namespace {

// What the file the loader takes is: a link and what it holds, or a file of its own.
struct ActiveFileKind {
    std::string type;   // "link", "file", "XR_RUNTIME_JSON"
    std::string value;  // the link's text, or the path
};

std::optional<ActiveFileKind> KindOf(const XdgListing& machine) {
    // XR_RUNTIME_JSON, when present, outranks every active file.
    if (machine.search.runtimeJson) return ActiveFileKind{"XR_RUNTIME_JSON", *machine.search.runtimeJson};
    const ProbedCandidate* legacy = machine.search.Legacy();
    // No candidate gives TYPE "absent" in the table and keyFound false in JSON.
    if (legacy == nullptr) return std::nullopt;
    // For a link the value is the link's own text.
    if (legacy->isLink) return ActiveFileKind{"link", legacy->linkTarget};
    return ActiveFileKind{"file", legacy->candidate.path};
}

std::string StatusTable(const XdgListing& machine, size_t width) {
    const ListedRuntime* entry = ActiveEntry(machine.listing);
    const std::optional<ActiveFileKind> kind = KindOf(machine);
    std::string listed = "no";
    if (entry) listed = "yes, index " + std::to_string(*entry->tolvaneIndex);
    const std::vector<std::vector<std::string>> rows = {
        {"ARCH", "TYPE", "LISTED", "NAME", "STATE", "FILE", "VALUE"},
        {machine.arch, kind ? kind->type : "absent", entry ? listed : "-", entry ? entry->DisplayName().value_or("-") : "-",
         entry ? StateText(*entry) : "-", machine.activeFile.empty() ? "-" : machine.activeFile, kind ? kind->value : "-"}};
    TableLayout layout;
    layout.width = width;
    // STATE gives way at its end, and FILE and VALUE, the paths, in the middle; the first four
    // cells are kept whole.
    layout.fits = {CellFit::Whole, CellFit::Whole, CellFit::Whole, CellFit::Whole, CellFit::End, CellFit::Middle,
                   CellFit::Middle};
    return FormatTable(rows, layout);
}

std::string StatusJson(const XdgListing& machine) {
    const ListedRuntime* entry = ActiveEntry(machine.listing);
    const std::optional<ActiveFileKind> kind = KindOf(machine);
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    json.BeginObject();
    json.Key("arch").String(machine.arch);
    // An empty activeFile is written as nullopt through OptionalString, not as an empty string.
    json.Key("activeFile").OptionalString(machine.activeFile.empty() ? std::nullopt
                                                                      : std::optional<std::string>(machine.activeFile));
    // keyFound here means the loader takes something, as when the table's TYPE is not "absent".
    json.Key("keyFound").Boolean(kind.has_value());
    json.Key("activeRuntime");
    if (kind) {
        json.BeginObject().Key("type").String(kind->type).Key("value").String(kind->value).EndObject();
    } else {
        json.Null();
    }
    json.Key("registered").Boolean(entry != nullptr);
    json.Key("usable").Boolean(entry != nullptr && entry->Usable());
    json.Key("runtime");
    if (entry) {
        WriteListedRuntime(json, *entry);
    } else {
        json.Null();
    }
    json.EndObject();
    json.EndArray().EndObject();
    return json.Text();
}

}  // namespace

CommandSpec StatusCommand() {
    CommandSpec command;
    command.name = "status";
    command.summary = "the active runtime, and whether it is usable";
    command.description =
        "Shows the file the loader takes (XR_RUNTIME_JSON, else the first active file\n"
        "that exists: a link and what it holds, or a file of its own), whether it is\n"
        "one of the installed runtimes list shows, and whether that one is usable.";
    command.options = ReportOptions("the table");
    command.exitCodes = StatusExitCodes({General(ExitCode::SystemFailure), General(ExitCode::Usage)});
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        RefuseArch(parsed);
        const XdgListing machine = ListXdgRuntimes(ReadXdgEnvironment(), LoaderArchName());
        out.Write(parsed.Has("--json") ? StatusJson(machine) : StatusTable(machine, OutputWidth(parsed, out)));
        // StatusVerdict gets a pointer and count of one, so the exit code rests on this arch's
        // listing alone.
        return StatusVerdict({&machine.listing, 1});
    };
    return command;
}
