#include "ctl/reports/list_report.hpp"

#include "catalogue/runtimes/family.hpp"
#include "ctl/views/arch.hpp"
#include "ctl/reports/json_forms.hpp"
#include "ctl/views/runtime_text.hpp"
#include "ctl/reports/stacked_table.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text.hpp"
#include "platform/base/text_table.hpp"

namespace {

std::string Heading(const RuntimeView& view) {
    const RuntimeListing& listing = view.listing;
    const size_t count = listing.runtimes.size();
    if (view.files) {
        // Nothing registers a runtime there: the manifests are found where packages put them.
        std::string heading = std::string(ArchName(listing.view)) + ": ";
        heading += count == 0 ? "no runtime installed"
                              : std::to_string(count) + (count == 1 ? " runtime installed" : " runtimes installed");
        heading += view.files->activeFile.empty() ? "; the loader finds no active file"
                                                  : "; the loader takes " + view.files->activeFile;
        return heading;
    }
    const bool x86 = listing.view == RegistryView::Bits32;
    std::string heading = std::string(ArchName(listing.view)) + (x86 ? " (32-bit applications): " : " (64-bit applications): ");
    if (count == 0) return heading + "no runtime registered";
    return heading + std::to_string(count) + (count == 1 ? " runtime registered" : " runtimes registered");
}

// The columns of a view: a registry view has each entry's data, a view of files where each
// manifest was found.
std::vector<std::string> Header(const RuntimeView& view) {
    if (view.files) return {" ", "INDEX", "NAME", "FAMILY", "MANIFEST", "LIBRARY", "FOUND IN", "STATE"};
    return {" ", "INDEX", "NAME", "FAMILY", "DATA", "MANIFEST", "LIBRARY", "STATE"};
}

struct EntryCells {
    std::string mark, index, name, family, data, manifest, library, foundIn, state;
};

EntryCells CellsOf(const RuntimeView& view, size_t i) {
    const ListedRuntime& entry = view.listing.runtimes[i];
    const bool read = entry.DisplayName().has_value();
    const std::optional<std::string_view> family = read ? RuntimeFamilyName(entry.reading.iconIndex) : std::nullopt;
    EntryCells cells{entry.active ? "*" : "",
                     IndexText(entry.tolvaneIndex),
                     entry.DisplayName().value_or("-"),
                     family ? std::string(*family) : "-",
                     "",
                     entry.registeredName,
                     read ? entry.reading.libraryPath : "-",
                     "",
                     StateText(entry)};
    if (view.files) {
        cells.manifest = entry.manifestPath;
        if (i < view.files->foundIn.size()) cells.foundIn = view.files->foundIn[i];
    } else {
        cells.data = DataText(entry.data);
        if (entry.HidesItself()) cells.data += " (hidden)";
    }
    return cells;
}

// The state last: an error message is long, and would push every column after it.
std::vector<std::string> Row(const RuntimeView& view, size_t i) {
    EntryCells c = CellsOf(view, i);
    if (view.files) return {c.mark, c.index, c.name, c.family, c.manifest, c.library, c.foundIn, c.state};
    return {c.mark, c.index, c.name, c.family, c.data, c.manifest, c.library, c.state};
}

// The narrow form: the paths, and data other than the installers' usual DWORD 0 or where the
// manifest was found, under the row; on a very narrow console the state too.
StackedRow StackedRowOf(const RuntimeView& view, size_t i, bool stateBelow) {
    EntryCells c = CellsOf(view, i);
    StackedRow row{{c.mark, c.index, c.name}, {}};
    if (stateBelow) {
        row.below.push_back({"state", c.state, CellFit::End});
    } else {
        row.cells.push_back(c.state);
    }
    row.below.push_back({"manifest", c.manifest});
    if (view.listing.runtimes[i].DisplayName()) row.below.push_back({"library", c.library});
    if (view.files) {
        row.below.push_back({"found in", c.foundIn});
    } else if (c.data != "REG_DWORD 0") {
        row.below.push_back({"data", c.data});
    }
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

std::string ListTable(const std::vector<RuntimeView>& views, size_t width) {
    std::string text;
    for (const RuntimeView& view : views) {
        const RuntimeListing& listing = view.listing;
        if (!text.empty()) text += '\n';
        text += WrapText(Heading(view), width, "", "  ");
        if (listing.runtimes.empty()) continue;
        // The mark's column keeps its width when no entry is active, so the views line up.
        std::vector<std::vector<std::string>> rows = {Header(view)};
        for (size_t i = 0; i < listing.runtimes.size(); ++i) rows.push_back(Row(view, i));
        // In full when it fits; else the paths under each row, and on a very narrow console the
        // states too.
        std::string table = FormatTable(rows, {"  "});
        for (const bool stateBelow : {false, true}) {
            if (FitsWidth(table, width)) break;
            std::vector<StackedRow> stacked;
            for (size_t i = 0; i < listing.runtimes.size(); ++i) stacked.push_back(StackedRowOf(view, i, stateBelow));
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

std::string ListJson(const std::vector<RuntimeView>& views) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const RuntimeView& view : views) {
        json.BeginObject().Key("arch").String(ArchName(view.listing.view));
        if (view.files) WriteActiveFile(json, *view.files);
        json.Key("runtimes").BeginArray();
        for (const ListedRuntime& entry : view.listing.runtimes) WriteListedRuntime(json, entry);
        json.EndArray().EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
