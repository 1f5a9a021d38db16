#include "ctl/list_report.hpp"

#include "catalogue/runtimes/family.hpp"
#include "ctl/arch.hpp"
#include "ctl/json_forms.hpp"
#include "ctl/runtime_text.hpp"
#include "ctl/stacked_table.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text.hpp"
#include "platform/base/text_table.hpp"

namespace {

std::string Heading(const RuntimeListing& listing) {
    const bool x86 = listing.view == RegistryView::Bits32;
    std::string heading = std::string(ArchName(listing.view)) + (x86 ? " (32-bit applications): " : " (64-bit applications): ");
    const size_t count = listing.runtimes.size();
    if (count == 0) return heading + "no runtime registered";
    return heading + std::to_string(count) + (count == 1 ? " runtime registered" : " runtimes registered");
}

std::vector<std::string> Row(const ListedRuntime& entry) {
    const bool read = entry.DisplayName().has_value();
    const std::optional<std::string_view> family = read ? RuntimeFamilyName(entry.reading.iconIndex) : std::nullopt;
    std::string data = DataText(entry.data);
    if (entry.HidesItself()) data += " (hidden)";
    // The state last: an error message is long, and would push every column after it.
    return {entry.active ? "*" : "",
            IndexText(entry.tolvaneIndex),
            entry.DisplayName().value_or("-"),
            family ? std::string(*family) : "-",
            std::move(data),
            entry.registeredName,
            read ? entry.reading.libraryPath : "-",
            StateText(entry)};
}

// The narrow form: the paths, and data other than the installers' usual DWORD 0, under the row;
// on a very narrow console the state too.
StackedRow StackedRowOf(const ListedRuntime& entry, bool stateBelow) {
    std::vector<std::string> wide = Row(entry);
    StackedRow row{{wide[0], wide[1], wide[2]}, {}};
    if (stateBelow) {
        row.below.push_back({"state", wide[7], CellFit::End});
    } else {
        row.cells.push_back(wide[7]);
    }
    row.below.push_back({"manifest", wide[5]});
    if (entry.DisplayName()) row.below.push_back({"library", wide[6]});
    if (wide[4] != "REG_DWORD 0") row.below.push_back({"data", wide[4]});
    return row;
}

// Why entries that Tolvane.exe could read have no index: where its discovery ends.
std::string DiscoveryNote(const RuntimeListing& listing) {
    if (listing.tolvaneError.empty()) return "";
    if (!listing.tolvaneEnd) return "Tolvane.exe shows nothing in this view: " + VisibleText(listing.tolvaneError);
    if (*listing.tolvaneEnd + 1 >= listing.runtimes.size()) return "";
    return "Tolvane.exe stops at " + VisibleText(listing.runtimes[*listing.tolvaneEnd].registeredName) +
           ", whose manifest it cannot read, and shows nothing after it.";
}

}  // namespace

std::string ListTable(const std::vector<RuntimeListing>& listings, size_t width) {
    std::string text;
    for (const RuntimeListing& listing : listings) {
        if (!text.empty()) text += '\n';
        text += WrapText(Heading(listing), width, "", "  ");
        if (listing.runtimes.empty()) continue;
        // The mark's column keeps its width when no entry is active, so the views line up.
        std::vector<std::vector<std::string>> rows = {
            {" ", "INDEX", "NAME", "FAMILY", "DATA", "MANIFEST", "LIBRARY", "STATE"}};
        for (const ListedRuntime& entry : listing.runtimes) rows.push_back(Row(entry));
        // In full when it fits; else the paths under each row, and on a very narrow console the
        // states too.
        std::string table = FormatTable(rows, {"  "});
        for (const bool stateBelow : {false, true}) {
            if (FitsWidth(table, width)) break;
            std::vector<StackedRow> stacked;
            for (const ListedRuntime& entry : listing.runtimes) stacked.push_back(StackedRowOf(entry, stateBelow));
            std::vector<std::string> header = {" ", "INDEX", "NAME"};
            if (!stateBelow) header.push_back("STATE");
            using enum CellFit;
            table = StackedTable(header, stacked, {"  ", 120, width, {Whole, Whole, Whole, End}, 24}, 2);
        }
        text += table;
        if (const std::string note = DiscoveryNote(listing); !note.empty()) text += WrapText(note, width, "  ", "  ");
    }
    return text;
}

std::string ListJson(const std::vector<RuntimeListing>& listings) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const RuntimeListing& listing : listings) {
        json.BeginObject().Key("arch").String(ArchName(listing.view)).Key("runtimes").BeginArray();
        for (const ListedRuntime& entry : listing.runtimes) WriteListedRuntime(json, entry);
        json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
