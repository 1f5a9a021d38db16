/*
 * Renders the state of each registry view's active runtime either as a text table or as one JSON
 * document. Both forms use ActiveEntry to find the registered entry that the stored value names.
 * Row builds each view's cells once, and StatusTable reshapes those rows into stacked lines when
 * the flat table is wider than the console.
 */
#include "ctl/status_report.hpp"

#include "ctl/arch.hpp"
#include "ctl/json_forms.hpp"
#include "ctl/runtime_text.hpp"
#include "ctl/stacked_table.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text_table.hpp"

namespace {

std::vector<std::string> Row(const RuntimeListing& listing) {
    const ActiveRuntimeSetting& setting = listing.active;
    const ListedRuntime* entry = ActiveEntry(listing);
    // Three cases are told apart: the key could not be opened ("no key"), the key opened but held
    // no value ("absent"), or the value's registry type name.
    std::string type = !setting.keyOpened ? "no key" : !setting.value ? "absent" : RegistryTypeName(setting.value->type);
    std::string registered = "no";
    // An entry with a tolvaneIndex shows it, so index 2 gives "yes, index 2"; an entry without one
    // shows plain "yes".
    if (entry) registered = entry->tolvaneIndex ? "yes, index " + std::to_string(*entry->tolvaneIndex) : "yes";
    const std::string stored = setting.value ? ValueText(*setting.value) : "-";
    return {std::string(ArchName(listing.view)),
            std::move(type),
            std::move(registered),
            entry ? entry->DisplayName().value_or("-") : "-",
            entry ? StateText(*entry) : "-",
            stored};
}

}  // namespace

std::string StatusTable(const std::vector<RuntimeListing>& listings, size_t width) {
    std::vector<std::vector<std::string>> rows = {{"ARCH", "TYPE", "REGISTERED", "NAME", "STATE", "VALUE"}};
    for (const RuntimeListing& listing : listings) rows.push_back(Row(listing));
    const std::string table = FormatTable(rows);
    if (FitsWidth(table, width)) return table;
    // Too narrow: the value goes under its row, and on a console narrower still the state too.
    std::string stackedTable;
    // There are two tries: first only the value moves under its row, and if that is still too wide
    // the state moves under as well. The second result is returned even when it does not fit,
    // since nothing narrower is tried.
    for (const bool stateBelow : {false, true}) {
        std::vector<StackedRow> stacked;
        // Starts at 1 to skip the header row; columns 4 and 5 are the state and the value.
        for (size_t i = 1; i < rows.size(); ++i) {
            const std::vector<std::string>& row = rows[i];
            StackedRow line{{row[0], row[1], row[2], row[3]}, {}};
            if (stateBelow) {
                line.below.push_back({"state", row[4], CellFit::End});
            } else {
                line.cells.push_back(row[4]);
            }
            line.below.push_back({"value", row[5]});
            stacked.push_back(std::move(line));
        }
        std::vector<std::string> header = {"ARCH", "TYPE", "REGISTERED", "NAME"};
        if (!stateBelow) header.push_back("STATE");
        using enum CellFit;
        stackedTable = StackedTable(header, stacked, {"", 120, width, {Whole, Whole, Whole, Whole, End}, 24}, 1);
        if (FitsWidth(stackedTable, width)) break;
    }
    return stackedTable;
}

std::string StatusJson(const std::vector<RuntimeListing>& listings) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const RuntimeListing& listing : listings) {
        const ListedRuntime* entry = ActiveEntry(listing);
        json.BeginObject();
        json.Key("arch").String(ArchName(listing.view));
        json.Key("keyFound").Boolean(listing.active.keyOpened);
        json.Key("activeRuntime");
        if (listing.active.value) {
            WriteRegistryValue(json, *listing.active.value);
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
    }
    json.EndArray().EndObject();
    return json.Text();
}
