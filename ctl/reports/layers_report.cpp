/*
 * Renders layer listings either as console text or as one JSON document. For each listing,
 * LayersTable writes a heading and a table built from Row. Layers taken from XR_API_LAYER_PATH get
 * a smaller table after it. The chains come last from ChainText, on one line when the standard and
 * elevated chains agree. LayersJson writes each listing's registered layers with WriteLayer and
 * its chains with WriteLayerChains, which the doctor's loaders also use. The Machine view is
 * treated as Linux throughout: its table has a FOLDER column and no DATA column, and it uses
 * set-user-ID wording.
 */
#include "ctl/reports/layers_report.hpp"

#include "ctl/views/arch.hpp"
#include "ctl/reports/json_forms.hpp"
#include "ctl/views/runtime_text.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text.hpp"
#include "platform/base/text_table.hpp"

namespace {

// libraryFile takes precedence over libraryPath. When both are empty the result is null, shown as
// "-" in the table.
std::optional<std::string> LibraryOf(const ListedLayer& layer) {
    if (!layer.manifest.libraryFile.empty()) return layer.manifest.libraryFile;
    if (!layer.manifest.libraryPath.empty()) return layer.manifest.libraryPath;
    return std::nullopt;
}

// The error is reported only for a layer that is not Enabled.
std::optional<std::string> ErrorOf(const ListedLayer& layer) {
    return layer.state == LayerState::Enabled ? std::nullopt : std::optional<std::string>(layer.error);
}

// The Machine view counts layers "found" and adds no bitness. Other views count layers
// "registered", for example "<arch> (32-bit applications): 2 API layers registered", and "no API
// layer registered" for none.
std::string Heading(const LayerListing& listing) {
    std::string heading(ArchName(listing.view));
    if (listing.view == RegistryView::Machine) {
        const size_t found = listing.layers.size();
        return heading + ": " + (found == 0 ? "no API layer found" : std::to_string(found) + (found == 1 ? " API layer found" : " API layers found")) + "\n";
    }
    heading += listing.view == RegistryView::Bits32 ? " (32-bit applications): " : " (64-bit applications): ";
    const size_t count = listing.layers.size();
    if (count == 0) return heading + "no API layer registered\n";
    return heading + std::to_string(count) + (count == 1 ? " API layer registered\n" : " API layers registered\n");
}

// Nine cells in the header's order. The state gets ": <error>" appended when the layer is not
// Enabled. The path-layer table and the Machine view's column removal pick cells out of this row
// by position.
std::vector<std::string> Row(const ListedLayer& layer) {
    std::string state(LayerStateId(layer.state));
    if (layer.state != LayerState::Enabled) state += ": " + layer.error;
    return {std::to_string(layer.index),
            LayerKindName(layer.source.kind),
            layer.source.origin,
            layer.manifest.name.value_or("-"),
            DataText(layer.source.data),
            layer.source.manifestPath,
            LibraryOf(layer).value_or("-"),
            layer.manifest.description.empty() ? "-" : layer.manifest.description,
            std::move(state)};
}

// Layer names are joined with " -> ", or "no layer" is written when there are none. A failing
// chain adds a wrapped line with the failure and its reason, indented two spaces with
// continuations at four.
std::string ChainText(const char* who, const LayerChain& chain, size_t width) {
    std::string text = "chain for ";
    text += who;
    text += ": ";
    if (chain.layers.empty()) text += "no layer";
    for (size_t i = 0; i < chain.layers.size(); ++i) {
        if (i > 0) text += " -> ";
        text += VisibleText(chain.layers[i]);
    }
    text += '\n';
    if (chain.fails)
        text += WrapText("xrCreateInstance fails with " + *chain.fails + ": " + VisibleText(chain.reason), width, "  ", "    ");
    return text;
}

// "reason" is null whenever "fails" is, even when the chain holds reason text.
void WriteChain(JsonWriter& json, const LayerChain& chain) {
    json.BeginObject().Key("layers").BeginArray();
    for (const std::string& name : chain.layers) json.String(name);
    json.EndArray();
    json.Key("fails").OptionalString(chain.fails);
    json.Key("reason").OptionalString(chain.fails ? std::optional<std::string>(chain.reason) : std::nullopt);
    json.EndObject();
}

// "description" is written only when the manifest gives a name, and null otherwise. The "hive"
// member holds the source's origin.
void WriteLayer(JsonWriter& json, const ListedLayer& layer) {
    json.BeginObject();
    json.Key("index").Unsigned(layer.index);
    json.Key("kind").String(LayerKindName(layer.source.kind));
    json.Key("hive").String(layer.source.origin);
    json.Key("name").OptionalString(layer.manifest.name);
    json.Key("description").OptionalString(layer.manifest.name ? std::optional<std::string>(layer.manifest.description)
                                                               : std::nullopt);
    json.Key("manifestPath").String(layer.source.manifestPath);
    json.Key("libraryPath").OptionalString(LibraryOf(layer));
    json.Key("registryData");
    if (layer.source.data) WriteRegistryValue(json, *layer.source.data);
    else json.Null();
    json.Key("state").String(LayerStateId(layer.state));
    json.Key("error").OptionalString(ErrorOf(layer));
    json.Key("readByElevated").Boolean(layer.source.readWhenElevated);
    json.EndObject();
}

}  // namespace

std::string LayersTable(const std::vector<LayerListing>& listings, size_t width) {
    using enum CellFit;
    // One fit per column, in Row's order: the index, kind, hive and name are kept whole, the
    // manifest and library are shortened in the middle, and the data, description and state are
    // shortened at the end.
    const TableLayout layout{"  ", 120, width, {Whole, Whole, Whole, Whole, End, Middle, Middle, End, End}};
    std::string text;
    for (const LayerListing& listing : listings) {
        if (!text.empty()) text += '\n';
        text += Heading(listing);
        if (!listing.layers.empty()) {
            std::vector<std::vector<std::string>> rows = {
                {"INDEX", "KIND", "HIVE", "NAME", "DATA", "MANIFEST", "LIBRARY", "DESCRIPTION", "STATE"}};
            for (const ListedLayer& layer : listing.layers) rows.push_back(Row(layer));
            TableLayout fitted = layout;
            // Removing the fifth cell from every row, the header included, and the fifth fit keeps
            // the columns and their fits aligned once DATA is gone.
            if (listing.view == RegistryView::Machine) {
                // Linux's layers are files in folders, with no registry data beside them.
                rows.front()[2] = "FOLDER";
                for (std::vector<std::string>& row : rows) row.erase(row.begin() + 4);
                fitted.fits.erase(fitted.fits.begin() + 4);
            }
            text += FormatTable(rows, fitted);
        }
        if (!listing.pathLayers.empty()) {
            text += "XR_API_LAYER_PATH holds, for applications that are not elevated:\n";
            std::vector<std::vector<std::string>> rows;
            for (const ListedLayer& layer : listing.pathLayers) {
                std::vector<std::string> row = Row(layer);
                // The name, manifest and state, picked by their positions in Row.
                rows.push_back({row[3], row[5], row[8]});
            }
            text += FormatTable(rows, {"  ", 120, width, {Whole, Middle, End}});
        }
        const LayerChain& standard = listing.standard;
        const LayerChain& elevated = listing.elevated;
        // Linux's counterpart of elevation is secure execution: a set-user-ID or set-group-ID program.
        const bool linux = listing.view == RegistryView::Machine;
        // The chains count as the same only when their layers, failure and reason all match;
        // otherwise each gets its own line.
        if (standard.layers == elevated.layers && standard.fails == elevated.fails && standard.reason == elevated.reason) {
            text += ChainText(linux ? "every application, set-user-ID or not" : "every application, elevated or not", standard, width);
        } else {
            text += ChainText(linux ? "applications that are not set-user-ID" : "applications that are not elevated", standard, width);
            text += ChainText(linux ? "set-user-ID applications" : "elevated applications", elevated, width);
        }
    }
    return text;
}

void WriteLayerChains(JsonWriter& json, const LayerChain& standard, const LayerChain& elevated) {
    json.BeginObject().Key("standard");
    WriteChain(json, standard);
    json.Key("elevated");
    WriteChain(json, elevated);
    json.EndObject();
}

// Only each listing's registered layers go into "layers", followed by its two chains.
std::string LayersJson(const std::vector<LayerListing>& listings) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("views").BeginArray();
    for (const LayerListing& listing : listings) {
        json.BeginObject().Key("arch").String(ArchName(listing.view)).Key("layers").BeginArray();
        for (const ListedLayer& layer : listing.layers) WriteLayer(json, layer);
        json.EndArray();
        json.Key("chains");
        WriteLayerChains(json, listing.standard, listing.elevated);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}
