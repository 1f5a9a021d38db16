/*
 * Turns a LayerListing and the places where the layer variables are set into findings, each with
 * an id, severity, subject, message and fix. CheckLayers runs the checks in a fixed order: chain
 * failures, key-reading faults, each layer's state, user-only and twice-registered layers, then
 * the variables. The wording depends on whether a layer came from a folder (no registry data) and
 * on the view, with RegistryView::Machine worded for set-user-ID applications.
 */
#include "catalogue/layers/check.hpp"

#include <algorithm>
#include <map>

#include "platform/base/text.hpp"

namespace {

// A layer found as a file in a folder (all of them on Linux) has no registry value to delete or
// switch. On Linux the applications that ignore the user's variables are the set-user-ID ones
// (secure execution), not elevated ones.
bool FoundInFolder(const ListedLayer& layer) { return !layer.source.data.has_value(); }

// The applications that read the user's variables and XR_API_LAYER_PATH, named for the view.
std::string Ordinary(RegistryView view) {
    return view == RegistryView::Machine ? "other applications" : "applications that are not elevated";
}

std::string Privileged(RegistryView view) {
    return view == RegistryView::Machine ? "set-user-ID applications" : "elevated applications";
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The origin joined with the kind's key. CheckReading uses it to group the values of one registry
// key.
std::string KeyName(const ListedLayer& layer) {
    return layer.source.origin + "\\" + LayersKey(layer.source.kind);
}

// The name with the path when the manifest gave a name, and the path alone otherwise.
std::string LayerLabel(const ListedLayer& layer) {
    return layer.manifest.name ? *layer.manifest.name + " (" + layer.source.manifestPath + ")" : layer.source.manifestPath;
}

// The listing position, which the suggested commands take to pick the layer.
std::string IndexHint(const ListedLayer& layer) { return std::to_string(layer.index); }

// Per key, the first value the loader does not read as a DWORD, and the layers after it that
// it never reaches.
void CheckReading(const LayerListing& listing, std::vector<Finding>& findings) {
    // One finding per key, raised at the key's first Unread layer. The key's later Unread layers
    // are named as never loaded. It dereferences the registry data, so it relies on Unread layers
    // carrying data, as AddKey gives them.
    for (size_t i = 0; i < listing.layers.size(); ++i) {
        const ListedLayer& culprit = listing.layers[i];
        if (culprit.state != LayerState::Unread) continue;
        const bool first = std::none_of(listing.layers.begin(), listing.layers.begin() + static_cast<long>(i),
                                         [&](const ListedLayer& l) {
                                             return l.state == LayerState::Unread && KeyName(l) == KeyName(culprit);
                                         });
        if (!first) continue;
        std::vector<std::string> hidden;
        for (size_t j = i + 1; j < listing.layers.size(); ++j)
            if (listing.layers[j].state == LayerState::Unread && KeyName(listing.layers[j]) == KeyName(culprit))
                hidden.push_back(LayerLabel(listing.layers[j]));
        const RegistryValue& data = *culprit.source.data;
        std::string message = "The value holds " + RegistryTypeName(data.type) + " data of " +
                              std::to_string(data.data.size()) + " bytes, not a DWORD";
        // With no later unread layer, the culprit is the key's last value, or the only one passed
        // over.
        if (hidden.empty()) {
            message += "; the loader passes over it.";
        } else {
            message += ", and the loader stops reading the key there without a word: it never loads ";
            for (size_t h = 0; h < hidden.size(); ++h) message += (h ? ", " : "") + hidden[h];
            message += '.';
        }
        findings.push_back({"layer-value-ends-reading", Severity::Warning, KeyName(culprit) + ": " + culprit.source.manifestPath,
                            message,
                            "Store it as a DWORD, 0 to enable the layer and 1 to disable it (\"tolvanectl layers enable " +
                                IndexHint(culprit) + " --force\"), or delete the value."});
    }
}

// Enabled, Disabled and Unread layers get nothing here; Unread ones are reported by CheckReading.
// The removal advice points to the manifest file for a folder layer and to the registry value
// otherwise.
void CheckLayer(const ListedLayer& layer, std::vector<Finding>& findings) {
    const std::string& subject = layer.source.manifestPath;
    const std::string remove = FoundInFolder(layer)
                                   ? "Reinstall the layer, or delete its manifest."
                                   : "Reinstall the layer, or delete its value under " + KeyName(layer) + ".";
    switch (layer.state) {
    case LayerState::Enabled:
    case LayerState::Disabled:
    case LayerState::Unread: return;
    case LayerState::ManifestMissing:
        // The error text is compared with LayerManifestNotFound to tell a manifest that is absent
        // from one that cannot be opened.
        findings.push_back({"layer-manifest-missing", Severity::Warning, subject,
                            layer.error == LayerManifestNotFound
                                ? "The registered manifest does not exist; the layer was probably removed without "
                                  "unregistering it."
                                : "The registered manifest cannot be opened: " + layer.error + ".",
                            remove});
        return;
    case LayerState::Invalid:
        // The implicit-layer finding is chosen only by finding "disable_environment" in the error
        // text.
        if (layer.source.kind == LayerKind::Implicit && layer.error.find("disable_environment") != std::string::npos) {
            findings.push_back({"layer-no-disable-environment", Severity::Warning, subject,
                                "The implicit layer has no string \"disable_environment\", so the loader rejects it "
                                "and never loads it.",
                                "Ask the layer's vendor for a manifest with \"disable_environment\", or reinstall it."});
        } else {
            findings.push_back({"layer-manifest-invalid", Severity::Warning, subject,
                                "The loader rejects the manifest: " + layer.error + ".",
                                "Reinstall the layer, or ask its vendor for a manifest the OpenXR loader reads."});
        }
        return;
    case LayerState::LibraryMissing:
        findings.push_back({"layer-library-missing", Severity::Warning, subject,
                            "The loader skips the layer: " + layer.error + ".", remove});
        return;
    case LayerState::LibraryUnloadable:
        // HKCU has no views: its value serves 32-bit and 64-bit applications alike, so deleting it
        // for the ones that cannot load the library takes the layer from the ones that can.
        findings.push_back({"layer-library-unloadable", Severity::Warning, subject,
                            "The loader skips the layer: " + layer.error,
                            layer.source.origin == "HKCU"
                                ? "Leave this value, which applications of the other architecture read too: give "
                                  "these applications a build of the layer for their own architecture, registered "
                                  "in their own view of HKLM."
                                : remove});
        return;
    // Informational only, since the variable may switch the layer off on purpose.
    case LayerState::OffByEnvironment:
        findings.push_back({"layer-off-by-environment", Severity::Info, subject,
                            "The implicit layer " + layer.manifest.name.value_or("") + " is off: " + layer.error + ".",
                            "Nothing to do if that is meant; otherwise change the variable where it is set."});
        return;
    }
}

// Only Enabled layers count as loaded for the user-only and twice-registered checks.
bool Loaded(const ListedLayer& layer) { return layer.state == LayerState::Enabled; }

// The user-only test matches names exactly, while the twins test keys on the kind and the
// lower-cased name, so "Foo" and "foo" count as one layer there. The map keeps the first `index`
// and looks it up in `listing.layers`, which relies on `index` equalling the position, as
// ListLayers sets it.
void CheckHivesAndTwins(const LayerListing& listing, std::vector<Finding>& findings) {
    std::map<std::string, size_t> seen;  // kind and lower-cased name or path, to the first one seen
    for (const ListedLayer& layer : listing.layers) {
        if (!Loaded(layer)) continue;
        const bool implicit = layer.source.kind == LayerKind::Implicit;
        if (layer.source.origin == "HKCU") {
            // Only an enabled HKLM layer of the same kind and name counts as the machine's copy.
            const bool alsoMachine = std::any_of(listing.layers.begin(), listing.layers.end(), [&](const ListedLayer& other) {
                return other.source.origin == "HKLM" && other.source.kind == layer.source.kind && Loaded(other) &&
                       other.manifest.name == layer.manifest.name;
            });
            if (!alsoMachine) {
                findings.push_back({"layer-user-only", implicit ? Severity::Warning : Severity::Info,
                                    layer.source.manifestPath,
                                    "The layer " + *layer.manifest.name +
                                        " is registered only in HKCU, which elevated applications never read: they run "
                                        "without it" + (implicit ? "." : ", and fail when they ask for it."),
                                    "Move it to HKLM from an elevated prompt (add its value under HKLM and remove "
                                    "the one in HKCU: registered in both, an implicit layer loads twice), or run the "
                                    "application without elevation."});
            }
        }
        const std::string key = std::string(LayerKindName(layer.source.kind)) + ":" + LowerCase(*layer.manifest.name);
        // `emplace` leaves the first entry in place, so each later twin is reported against the
        // first registration.
        const auto [first, inserted] = seen.emplace(key, layer.index);
        if (inserted) continue;
        const ListedLayer& earlier = listing.layers[first->second];
        findings.push_back({"layer-registered-twice", implicit ? Severity::Warning : Severity::Info, layer.source.manifestPath,
                            "The layer " + *layer.manifest.name + " is registered again (first as " +
                                earlier.source.origin + " " + earlier.source.manifestPath + ")" +
                                (implicit ? "; the loader loads an implicit layer as often as it is registered."
                                          : "; the loader takes the first registration."),
                            FoundInFolder(layer) ? "Keep one of the two manifests: delete the other."
                                           : "Keep one registration: disable this one (\"tolvanectl layers disable " +
                                                 std::to_string(layer.index) +
                                                 (layer.source.origin == "HKCU" ? " --user" : "") +
                                                 "\") or delete its value."});
        // The same layer in HKLM and HKCU: the machine's value serves every application, elevated
        // ones included, so the user's is the one to go.
        if (layer.source.origin == "HKCU" && earlier.source.origin == "HKLM" && !FoundInFolder(layer))
            findings.back().fix = "remove this value under HKCU; the one under HKLM stays";
    }
}

// Where a variable's value was found and how to remove it from there.
struct Place {
    const char* where;
    const char* removal;
};

const Place processPlace{"this console's environment", "Clear it in this console and in the script or shortcut that sets it."};
const Place userPlace{"HKCU\\Environment", "Remove it from your user environment variables, then sign out and in."};
const Place systemPlace{"HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                        "Remove it from the system environment variables (needs administrator rights)."};

// Each non-empty value is checked once per place. The process value is skipped when it equals the
// value it would inherit, which is the user's if set and the system's otherwise. With user "a",
// system "b" and process "a", only the user and system values are checked. A process value of "c"
// is checked as well.
template <typename Check>
void EachPlace(const VariablePlaces& places, const Check& check) {
    const std::optional<std::string>& registry = places.user ? places.user : places.system;
    if (places.process != registry && places.process && !places.process->empty()) check(*places.process, processPlace);
    if (places.user && !places.user->empty()) check(*places.user, userPlace);
    if (places.system && !places.system->empty()) check(*places.system, systemPlace);
}

// One finding per place: an error listing every name found neither in the standard chain nor among
// the enabled listed layers, or an informational note when all are present. Only the standard
// chain is consulted, not the elevated one.
void CheckVariables(const LayerListing& listing, const LayerVariables& variables, std::vector<Finding>& findings) {
    EachPlace(variables.enableApiLayers, [&](const std::string& value, const Place& place) {
        std::vector<std::string> missing;
        for (const std::string& name : SplitEnabledLayers(value)) {
            // A layer found only through XR_API_LAYER_PATH is no listed layer, but the chain holds it.
            const std::vector<std::string>& chain = listing.standard.layers;
            const bool present =
                std::find(chain.begin(), chain.end(), name) != chain.end() ||
                std::any_of(listing.layers.begin(), listing.layers.end(), [&](const ListedLayer& layer) {
                    return Loaded(layer) && layer.manifest.name == name;
                });
            if (!present) missing.push_back(Quoted(name));
        }
        const std::string subject = "XR_ENABLE_API_LAYERS (" + std::string(place.where) + ")";
        if (missing.empty()) {
            findings.push_back({"env-enable-layers", Severity::Info, subject,
                                "XR_ENABLE_API_LAYERS switches on " + Quoted(value) +
                                    " for every OpenXR application started with it, elevated or not.",
                                place.removal});
            return;
        }
        std::string names;
        for (size_t i = 0; i < missing.size(); ++i) names += (i ? ", " : "") + missing[i];
        findings.push_back({"env-enable-layers-missing", Severity::Error, subject,
                            "XR_ENABLE_API_LAYERS names " + names + ", which no usable layer of this view has: every "
                            "OpenXR application started with it fails with XR_ERROR_API_LAYER_NOT_PRESENT.",
                            place.removal});
    });
    EachPlace(variables.apiLayerPath, [&](const std::string& value, const Place& place) {
        findings.push_back({"env-api-layer-path", Severity::Info, "XR_API_LAYER_PATH (" + std::string(place.where) + ")",
                            "XR_API_LAYER_PATH " + Quoted(value) +
                                " replaces the registered explicit layers with the manifests in its folders, for " +
                                Ordinary(listing.view) + "; " + Privileged(listing.view) + " ignore it.",
                            place.removal});
    });
}

// Gives one combined finding when both chains fail with the same result and the same reason, and
// one per failing chain otherwise. Nothing is raised when neither chain fails.
void CheckChains(const LayerListing& listing, std::vector<Finding>& findings) {
    const std::string subject = "API layers (" + std::string(ViewArch(listing.view)) + " view)";
    const std::string advice = "Switch off or repair the layer named, or clear XR_ENABLE_API_LAYERS; \"tolvanectl layers\" "
                               "shows the chain.";
    const LayerChain& standard = listing.standard;
    const LayerChain& elevated = listing.elevated;
    if (standard.fails && elevated.fails && *standard.fails == *elevated.fails && standard.reason == elevated.reason) {
        findings.push_back({"layer-chain-fails", Severity::Error, subject,
                            "Every OpenXR application's xrCreateInstance fails with " + *standard.fails + ": " +
                                standard.reason + ".",
                            advice});
        return;
    }
    if (standard.fails)
        findings.push_back({"layer-chain-fails", Severity::Error, subject,
                            "xrCreateInstance fails with " + *standard.fails + " for " + Ordinary(listing.view) + ": " +
                                standard.reason + ".",
                            advice});
    if (elevated.fails)
        findings.push_back({"layer-chain-fails", Severity::Error, subject,
                            "xrCreateInstance fails with " + *elevated.fails + " for " + Privileged(listing.view) + ": " +
                                elevated.reason + ".",
                            advice});
}

}  // namespace

std::vector<Finding> CheckLayers(const LayerListing& listing, const LayerVariables& variables) {
    std::vector<Finding> findings;
    CheckChains(listing, findings);
    CheckReading(listing, findings);
    // Only the listed layers get findings for their states; XR_API_LAYER_PATH's layers affect only
    // the chains.
    for (const ListedLayer& layer : listing.layers) CheckLayer(layer, findings);
    CheckHivesAndTwins(listing, findings);
    CheckVariables(listing, variables, findings);
    return findings;
}
