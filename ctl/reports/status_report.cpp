/*
 * Builds status's table and JSON from runtime views: per view, what names the active runtime, the
 * listed entry ActiveEntry matches to it, and that entry's state. Row turns one view into cells in
 * header order, with FILE only for views of files. StatusTable lays the rows out and, when they
 * don't fit the width, retries as a stacked table, first with STATE on the row and then beneath
 * it. StatusJson writes the same facts as one document.
 */
#include "ctl/reports/status_report.hpp"

#include "ctl/views/arch.hpp"
#include "ctl/reports/json_forms.hpp"
#include "ctl/views/runtime_text.hpp"
#include "ctl/reports/stacked_table.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text_table.hpp"

namespace {

// What names the active runtime, as its TYPE and VALUE columns show it: on a registry view
// "ActiveRuntime" as stored, on a view of files the file the loader takes.
std::pair<std::string, std::string> ActiveCells(const RuntimeView& view) {
    if (view.files) {
        const std::optional<ActiveFileKind>& kind = view.files->activeKind;
        return {kind ? kind->type : "absent", kind ? kind->value : "-"};
    }
    const ActiveRuntimeSetting& setting = view.listing.active;
    // Example: a key that opens but holds no ActiveRuntime gives TYPE "absent" and VALUE "-".
    std::string type = !setting.keyOpened ? "no key" : !setting.value ? "absent" : RegistryTypeName(setting.value->type);
    return {std::move(type), setting.value ? ValueText(*setting.value) : "-"};
}

std::vector<std::string> Row(const RuntimeView& view) {
    const ListedRuntime* entry = ActiveEntry(view.listing);
    auto [type, stored] = ActiveCells(view);
    std::string registered = "no";
    // An entry without a Tolvane index still counts as registered and shows plain "yes".
    if (entry) registered = entry->tolvaneIndex ? "yes, index " + std::to_string(*entry->tolvaneIndex) : "yes";
    std::vector<std::string> row = {std::string(ArchName(view.listing.view)),
                                    std::move(type),
                                    std::move(registered),
                                    entry ? entry->DisplayName().value_or("-") : "-",
                                    entry ? StateText(*entry) : "-"};
    // FILE goes in only for views of files and before VALUE, matching the header StatusTable
    // builds for that kind of view.
    if (view.files) row.push_back(view.files->activeFile.empty() ? "-" : view.files->activeFile);
    row.push_back(std::move(stored));
    return row;
}

}  // namespace

std::string StatusTable(const std::vector<RuntimeView>& views, size_t width) {
    // Files are installed and listed, not registered; their views say which file the loader takes.
    const bool files = !views.empty() && views.front().files;
    std::vector<std::string> header = {"ARCH", "TYPE", files ? "LISTED" : "REGISTERED", "NAME", "STATE"};
    if (files) header.push_back("FILE");
    header.push_back("VALUE");
    std::vector<std::vector<std::string>> rows = {header};
    for (const RuntimeView& view : views) rows.push_back(Row(view));
    const std::string table = FormatTable(rows);
    if (FitsWidth(table, width)) return table;
    // Too narrow: the value (and the file) under its row, and on a console narrower still the
    // state too.
    std::string stackedTable;
    for (const bool stateBelow : {false, true}) {
        std::vector<StackedRow> stacked;
        for (size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string>& row = rows[i];
            // The first four cells stay on the row; index 5 is FILE only when files is set, and
            // VALUE is always last, so row.back() holds for both kinds.
            StackedRow line{{row[0], row[1], row[2], row[3]}, {}};
            if (stateBelow) {
                line.below.push_back({"state", row[4], CellFit::End});
            } else {
                line.cells.push_back(row[4]);
            }
            if (files) line.below.push_back({"file", row[5]});
            line.below.push_back({"value", row.back()});
            stacked.push_back(std::move(line));
        }
        std::vector<std::string> stackedHeader(header.begin(), header.begin() + 4);
        if (!stateBelow) stackedHeader.push_back("STATE");
        using enum CellFit;
        // Lines below each row start under column 1, TYPE.
        stackedTable = StackedTable(stackedHeader, stacked, {"", 120, width, {Whole, Whole, Whole, Whole, End}, 24}, 1);
        if (FitsWidth(stackedTable, width)) break;
    }
    // If neither pass fits, the last one, with the state below, is returned anyway.
    return stackedTable;
}

std::string StatusJson(const std::vector<RuntimeView>& views) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const RuntimeView& view : views) {
        const RuntimeListing& listing = view.listing;
        const ListedRuntime* entry = ActiveEntry(listing);
        json.BeginObject();
        json.Key("arch").String(ArchName(listing.view));
        if (view.files) {
            const std::optional<ActiveFileKind>& kind = view.files->activeKind;
            WriteActiveFile(json, *view.files);
            json.Key("keyFound").Boolean(kind.has_value());
            json.Key("activeRuntime");
            if (kind) {
                json.BeginObject().Key("type").String(kind->type).Key("value").String(kind->value).EndObject();
            } else {
                json.Null();
            }
        } else {
            json.Key("keyFound").Boolean(listing.active.keyOpened);
            json.Key("activeRuntime");
            if (listing.active.value) {
                WriteRegistryValue(json, *listing.active.value);
            } else {
                json.Null();
            }
        }
        json.Key("registered").Boolean(entry != nullptr);
        // usable is false whenever no entry matched, so it is never true without registered.
        json.Key("usable").Boolean(entry != nullptr && entry->Usable());
        json.Key("runtime");
        if (entry) {
            WriteListedRuntime(json, *entry);
        } else {
            json.Null();
        }
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
