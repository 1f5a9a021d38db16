/*
 * Resolves a <layer> text to one registered layer in a hive, finds the same layer in every further
 * view, and plans the DWORD writes that enable (0) or disable (1) it. Find applies the matching
 * rules across all hives, and ChooseLayer then narrows the result to the requested hive and words
 * the errors. Counterpart matches later views by kind and by name or path. PlanLayerSwitch
 * resolves every view before checking any value's type, so no plan is returned when any view
 * fails.
 */
#include "ctl/plans/layer_plan.hpp"

#include <algorithm>
#include <functional>

#include "ctl/views/arch.hpp"
#include "ctl/cli/command_failure.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/nearest_words.hpp"
#include "platform/base/text.hpp"
#include "platform/base/text_table.hpp"

namespace {

using Layers = std::vector<const ListedLayer*>;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// An unnamed layer is shown as "-" in tables and reports.
std::string Label(const ListedLayer& layer) { return layer.manifest.name.value_or("-"); }

Layers Matching(const LayerListing& listing, const std::function<bool(const ListedLayer&)>& matches) {
    Layers found;
    for (const ListedLayer& layer : listing.layers)
        if (matches(layer)) found.push_back(&layer);
    return found;
}

// Builds one row per layer (index, origin, kind, label, manifest path), formats them as a table
// and splits it at each '\n' into one detail line per row.
std::vector<std::string> CandidateLines(const Layers& layers) {
    std::vector<std::vector<std::string>> rows;
    for (const ListedLayer* layer : layers)
        rows.push_back({std::to_string(layer->index), layer->source.origin, LayerKindName(layer->source.kind),
                        Label(*layer), layer->source.manifestPath});
    std::vector<std::string> lines;
    const std::string table = FormatTable(rows, {"  "});
    for (size_t start = 0; start < table.size();) {
        const size_t end = table.find('\n', start);
        lines.push_back(table.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string InView(const LayerListing& listing) { return " in the " + std::string(ArchName(listing.view)) + " view"; }

// The heading and candidate lines are added only when there are candidates, so an empty list
// yields a message with no details.
[[noreturn]] void Raise(const std::string& message, const Layers& candidates, const std::string& heading) {
    std::vector<std::string> details;
    if (!candidates.empty()) {
        details.push_back(heading);
        for (std::string& line : CandidateLines(candidates)) details.push_back(std::move(line));
    }
    throw ECommandFailure(ExitCode::NoSuchRuntime, message, std::move(details));
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The layers that the first rule finding any finds, in all hives.
Layers Find(const LayerListing& listing, std::string_view text) {
    // Text made only of digits never falls through to the path or name rules. More than nine
    // digits matches nothing, which keeps std::stoul within range: "1234567890" finds no layer.
    if (IsDigits(text)) {
        return Matching(listing, [&](const ListedLayer& layer) {
            return text.size() <= 9 && layer.index == std::stoul(std::string(text));
        });
    }
    // The path rule trims both sides. The name rules below lower-case the text but do not trim it.
    const std::string lower = LowerCase(Trim(text));
    Layers found = Matching(listing, [&](const ListedLayer& layer) { return LowerCase(Trim(layer.source.manifestPath)) == lower; });
    if (!found.empty()) return found;
    const std::string name = LowerCase(text);
    found = Matching(listing, [&](const ListedLayer& l) { return l.manifest.name && LowerCase(*l.manifest.name) == name; });
    if (!found.empty()) return found;
    // In both name rules, layers without a name never match.
    return Matching(listing, [&](const ListedLayer& l) {
        return l.manifest.name && LowerCase(*l.manifest.name).find(name) != std::string::npos;
    });
}

// The value must be REG_DWORD with exactly 4 bytes of data. A REG_DWORD of any other length still
// counts as not a DWORD.
bool IsDword(const RegistryValue& value) { return value.type == RegistryDwordType && value.data.size() == 4; }

// Looks in the other view for a layer in `hive` of the chosen layer's kind. It matches on the name
// with letter case ignored, or on the trimmed path when the chosen layer has no name. Exactly one
// must match: none or several raise, with the ones found as candidates.
const ListedLayer& Counterpart(const LayerListing& listing, const ListedLayer& chosen, LayerHive hive) {
    const std::string origin = LayerHiveName(hive);
    const Layers found = Matching(listing, [&](const ListedLayer& layer) {
        if (layer.source.origin != origin || layer.source.kind != chosen.source.kind) return false;
        if (chosen.manifest.name) return layer.manifest.name && LowerCase(*layer.manifest.name) == LowerCase(*chosen.manifest.name);
        return LowerCase(Trim(layer.source.manifestPath)) == LowerCase(Trim(chosen.source.manifestPath));
    });
    if (found.size() == 1) return *found.front();
    const std::string what = chosen.manifest.name ? "the layer " + Quoted(*chosen.manifest.name)
                                                  : Quoted(chosen.source.manifestPath);
    Raise(what + (found.empty() ? " is not registered" : " is registered more than once") + " in " + origin +
              InView(listing) + "; nothing was written",
          found, "registered" + InView(listing) + ":");
}

}  // namespace

const ListedLayer& ChooseLayer(const LayerListing& listing, std::string_view text, LayerHive hive) {
    // Only a truly empty text is refused here. Whitespace-only text goes on to the rules.
    if (text.empty()) throw EUsageError("<layer> is empty");
    const Layers all = Find(listing, text);
    const std::string origin = LayerHiveName(hive);
    Layers inHive;
    std::copy_if(all.begin(), all.end(), std::back_inserter(inHive),
                 [&](const ListedLayer* layer) { return layer->source.origin == origin; });
    // The hive filter runs after Find, so the first rule that finds anything in any hive decides.
    // If "fps" matches an HKCU manifest path and only a name in HKLM, asking for HKLM reports that
    // the layer is registered in HKCU.
    if (inHive.size() == 1) return *inHive.front();
    if (inHive.size() > 1)
        Raise(Quoted(text) + " matches " + std::to_string(inHive.size()) + " layers in " + origin + InView(listing) +
                  "; name one by its index or manifest path:",
              inHive, "the candidates:");
    // Every match lies in the other hive, so the message tells which way to flip --user.
    if (!all.empty()) {
        const bool user = hive == LayerHive::CurrentUser;
        Raise(Quoted(text) + " names a layer registered in " + (user ? "HKLM" : "HKCU") + ", not in " + origin + "; " +
                  (user ? "leave out --user" : "add --user") + " to switch it",
              all, "registered" + InView(listing) + ":");
    }
    // Nothing matched anywhere. The error lists the hive's layers and suggests near names taken
    // from those that have one.
    const Layers everything = Matching(listing, [&](const ListedLayer& layer) { return layer.source.origin == origin; });
    if (everything.empty()) Raise("no layer is registered in " + origin + InView(listing), {}, "");
    std::vector<std::string> names;
    for (const ListedLayer* layer : everything) {
        if (layer->manifest.name) names.push_back(*layer->manifest.name);
    }
    Raise("no layer in " + origin + InView(listing) + " is called " + Quoted(text) + DidYouMean(NearestWords(text, names), '"'),
          everything,
          "registered in " + origin + InView(listing) + ":");
}

std::vector<PlannedLayerWrite> PlanLayerSwitch(const std::vector<LayerListing>& listings, const LayerSwitch& request) {
    std::vector<PlannedLayerWrite> plan;
    for (const LayerListing& listing : listings) {
        // Each later view is matched against the first view's choice, plan.front(), not against
        // the previous view.
        const ListedLayer& layer = plan.empty() ? ChooseLayer(listing, request.text, request.hive)
                                                : Counterpart(listing, *plan.front().layer, request.hive);
        // The value written is 0 to enable and 1 to disable, under the manifest path as the value
        // name.
        plan.push_back({{listing.view, request.hive, layer.source.kind, layer.source.manifestPath, request.enable ? 0u : 1u},
                        &layer});
    }
    // The type check runs only after every view is resolved, so a missing counterpart is reported
    // before a non-DWORD value. Each layer's source data is dereferenced and must be present.
    for (const PlannedLayerWrite& planned : plan) {
        const RegistryValue& data = *planned.layer->source.data;
        if (request.force || IsDword(data)) continue;
        throw ECommandFailure(ExitCode::NotUsable,
                              "the value " + Quoted(planned.write.valueName) + " in the " +
                                  std::string(ArchName(planned.write.view)) + " view holds " +
                                  RegistryTypeName(data.type) + " data of " + std::to_string(data.data.size()) +
                                  " bytes, not a DWORD; --force replaces it with a DWORD");
    }
    return plan;
}

// Builds one line per planned write, with the view, hive, kind, visible label and visible value
// name.
std::string LayerSwitchReport(const std::vector<PlannedLayerWrite>& plan, bool enable) {
    std::string text;
    for (const PlannedLayerWrite& planned : plan) {
        text += ArchName(planned.write.view);
        text += ": ";
        text += LayerHiveName(planned.write.hive);
        text += ' ';
        text += LayerKindName(planned.write.kind);
        text += " layer ";
        text += VisibleText(Label(*planned.layer));
        text += enable ? " is enabled (" : " is disabled (";
        text += VisibleText(planned.write.valueName);
        text += ")\n";
    }
    return text;
}
