/*
 * Builds the list of registered OpenXR API layers and the layer chains the loader would build from
 * them. AddKey mirrors how the loader reads one registry key, including a read buffer that can
 * only shrink, and turns each value into a LayerSource. Examine reads each source's manifest and
 * library and settles its LayerState. ChainFor keeps what an application of a given elevation
 * reads, and BuildChain runs the loader's selection over it to get the loaded names and the result
 * xrCreateInstance gives. Candidates point into the listing's `layers` and `pathLayers`, so those
 * vectors must not change while the chains are built.
 */
#include "catalogue/layers/chain.hpp"

#include <algorithm>
#include <set>

#include "catalogue/loader/paths.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/libraries/dll_check.hpp"
#include "platform/base/text.hpp"

namespace {

// The loader's buffer for a value name holds 1023 units with the terminating null.
constexpr size_t maxNameUnits = 1022;

// Gives the type's name, then the size with its unit: data of 6 bytes reads "<type> of 6 bytes",
// and only a size of exactly 1 takes the singular "byte".
std::string DataDescription(const RegistryValue& data) {
    return RegistryTypeName(data.type) + " of " + std::to_string(data.data.size()) +
           (data.data.size() == 1 ? " byte" : " bytes");
}

// Values are taken in the key's enumeration order, and each one yields a source whether the loader
// reads it or not. A key that did not open adds nothing. Sizes 4, 2, 4 trace as follows: the first
// fits and counts as a DWORD; the second sets `room` to 2 and is passed over; the third is larger
// than 2, so it ends the reading, and every later value is marked unread.
void AddKey(const LayerKeyValues& key, std::vector<LayerSource>& sources) {
    if (!key.keyOpened) return;
    // Only shrinks: the `size < 4` branch is reached only when `size <= room`. A value of 0 bytes
    // sets it to 0, after which any non-empty value ends the key.
    size_t room = 4;            // what the loader's buffer takes, as the last call left it
    // Stays empty while the loader is still reading. Once set, it is quoted in the reason of every
    // later value of this key.
    std::string endedBy;        // the value at which the reading ended, once it has
    for (const LayerValue& value : key.values) {
        LayerSource source;
        source.kind = key.kind;
        source.origin = LayerHiveName(key.hive);
        source.manifestPath = value.name;
        source.data = value.data;
        // Only HKLM values are seen by elevated applications; HKCU ones are skipped for them in
        // Reads.
        source.readWhenElevated = key.hive == LayerHive::LocalMachine;
        const size_t size = value.data.data.size();
        if (!endedBy.empty()) {
            source.unread = "the loader stops reading this key at " + endedBy + ", before this value";
        } else if (Utf8ToUtf16(value.name).size() > maxNameUnits) {
            // The length is counted in UTF-16 units, as the loader's wide buffer holds them, so
            // the name's UTF-8 byte count does not decide. This test comes before the size tests,
            // so a long name ends the key whatever its data. Only the first 40 bytes of the name
            // go into the description.
            endedBy = "the value named \"" + value.name.substr(0, 40) + "...\"";
            source.unread = "its name is longer than the 1022 characters the loader reads, so the loader stops reading "
                            "this key here";
        } else if (size > room) {
            endedBy = "the value \"" + value.name + "\" (" + DataDescription(value.data) + ")";
            // `room == 4` means no earlier small value shrank the buffer, so this value's own size
            // is the cause. Otherwise the earlier shrink is.
            source.unread = room == 4 ? "its data is " + DataDescription(value.data) +
                                            ", not a 4-byte DWORD, so the loader stops reading this key here"
                                      : "an earlier value of fewer than 4 bytes shrank the loader's buffer, so the "
                                        "loader stops reading this key here";
        } else if (size < 4) {
            // This value is only passed over: it is neither disabled nor the end of the key. The
            // smaller buffer it leaves makes the next value of more than `size` bytes end the
            // reading.
            room = size;
            source.unread = "its data is " + DataDescription(value.data) +
                            ", not a 4-byte DWORD: the loader passes over it, and stops at the next value larger "
                            "than that";
        } else {
            // Four bytes of any type count as a DWORD: the loader never asks for the type.
            source.disabled = value.data.data != std::vector<uint8_t>{0, 0, 0, 0};
        }
        // A layer switched off this way still becomes a source, so the listing can show it as
        // unread or disabled.
        sources.push_back(std::move(source));
    }
}

// What LoadLibrary and the negotiation will make of an accepted manifest's library.
enum class LibraryLoad { Loads, Unloadable, NoNegotiate };

// The outcome of ExamineLibrary; `problem` is empty when the library loads.
struct Examined {
    LibraryLoad load = LibraryLoad::Loads;
    std::string problem;
    // Lets Examine report LibraryMissing rather than LibraryUnloadable, though `load` is
    // Unloadable in both cases.
    bool missing = false;  // no file is there to load
};

// The runtime library's checks serve layers too: the machine, the imported libraries, the export.
Examined ExamineLibrary(const LayerManifest& manifest, const LoaderContext& context, const LayerEnvironment& environment) {
    // The `checkLibrary` hook takes over when set and gets the resolved file, or the manifest's
    // `library_path` when nothing was resolved. Without the hook, an unresolved file is reported
    // as not found at once.
    LoaderVerdict verdict;
    if (environment.checkLibrary) {
        environment.checkLibrary(manifest.libraryFile.empty() ? manifest.libraryPath : manifest.libraryFile,
                                 manifest.negotiateFunction, verdict);
    } else if (manifest.libraryFile.empty()) {
        return {LibraryLoad::Unloadable, manifest.libraryPath + " is not found on the DLL search path", true};
    } else {
        CheckRuntimeLibrary(manifest.libraryFile, context, manifest.negotiateFunction, verdict);
    }
    // Findings are scanned in order, and the first one that matches any of the three tests
    // decides. Findings below Error severity of other ids do not stop the library from loading.
    for (const Finding& finding : verdict.Findings()) {
        if (finding.id == "library-no-negotiate-export") return {LibraryLoad::NoNegotiate, finding.message};
        if (finding.id == "library-not-found") return {LibraryLoad::Unloadable, finding.message, true};
        if (finding.severity == Severity::Error) return {LibraryLoad::Unloadable, finding.message};
    }
    return {};
}

// `load` is reset to Loads and changes only for an Accepted manifest. The checks after the switch
// overwrite the state in turn, so Unread beats Disabled, which beats a wrong suffix, which beats
// the manifest's own verdict.
ListedLayer Examine(const LayerSource& source, const LoaderContext& context, const LayerEnvironment& environment,
                    LibraryLoad& load) {
    const VariableIsSet& isSet = environment.isSet;
    ListedLayer layer;
    layer.source = source;
    layer.manifest = ReadLayerManifest(source.manifestPath, source.kind, context, isSet);
    load = LibraryLoad::Loads;
    // Overwrites both state and error together, so the last call made is the one that shows.
    const auto set = [&](LayerState state, std::string error) {
        layer.state = state;
        layer.error = std::move(error);
    };
    using V = LayerManifestVerdict;
    switch (layer.manifest.verdict) {
    case V::Missing: set(LayerState::ManifestMissing, layer.manifest.error); break;
    case V::Invalid:
    // A manifest that Raises shows as Invalid here. BuildChain still tests its verdict and fails
    // the whole chain for it.
    case V::Raises: set(LayerState::Invalid, layer.manifest.error); break;
    case V::OffByEnvironment: set(LayerState::OffByEnvironment, layer.manifest.error); break;
    case V::LibraryMissing: set(LayerState::LibraryMissing, layer.manifest.error); break;
    case V::Accepted: {
        Examined examined = ExamineLibrary(layer.manifest, context, environment);
        load = examined.load;
        // Tested before `load`, because a missing file also comes back with `load` set to
        // Unloadable.
        if (examined.missing) set(LayerState::LibraryMissing, examined.problem);
        else if (examined.load != LibraryLoad::Loads) set(LayerState::LibraryUnloadable, examined.problem);
        break;
    }
    }
    // The loader silently passes over a registered path that is not a ".json" file.
    if (layer.state != LayerState::ManifestMissing && !HasJsonSuffix(source.manifestPath))
        set(LayerState::Invalid, "the path does not end in \".json\" (letter case counts), so the loader passes over it");
    if (source.disabled) set(LayerState::Disabled, "its DWORD is not 0");
    if (!source.unread.empty()) set(LayerState::Unread, source.unread);
    return layer;
}

// Pairs a listed layer with the library outcome Examine gave it. `layer` points into a
// LayerListing's vectors.
struct Candidate {
    const ListedLayer* layer;
    LibraryLoad load;
};

// Whether the loader reads the source's manifest at all, for an application of that kind.
bool Reads(const ListedLayer& layer, bool elevated) {
    // Sources that are unread, disabled, HKCU-only for an elevated application, missing, or
    // without a ".json" suffix are dropped here. Other Invalid layers pass, so that BuildChain can
    // still see a Raises verdict among them.
    const LayerSource& source = layer.source;
    return source.unread.empty() && !source.disabled && (!elevated || source.readWhenElevated) &&
           layer.state != LayerState::ManifestMissing &&
           !(layer.state == LayerState::Invalid && !HasJsonSuffix(source.manifestPath));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool AllDigits(const std::string& text) {
    // An empty string is not all digits, so an empty version fails the test when the rule applies.
    // Only ASCII digits count.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Implicit candidates first, then explicit ones, each list in the order given. A manifest that
// Raises anywhere in either list ends the build at once, with no layers and a runtime failure.
LayerChain BuildChain(const std::vector<Candidate>& implicit, const std::vector<Candidate>& explicitLayers,
                      const std::optional<std::string>& enableApiLayers, const LoaderRules& rules) {
    LayerChain chain;
    for (const std::vector<Candidate>* list : {&implicit, &explicitLayers}) {
        for (const Candidate& candidate : *list) {
            if (candidate.layer->manifest.verdict == LayerManifestVerdict::Raises) {
                chain.fails = "XR_ERROR_RUNTIME_FAILURE";
                chain.reason = "the manifest " + candidate.layer->source.manifestPath + " makes the loader fail: " +
                               candidate.layer->manifest.error;
                return chain;
            }
        }
    }
    // From 1.1.59.1 the loader skips a layer whose "implementation_version" is not all digits.
    const auto accepted = [&](const Candidate& c) {
        return c.layer->manifest.verdict == LayerManifestVerdict::Accepted &&
               (!rules.implementationVersionDigits || AllDigits(c.layer->manifest.implementationVersion));
    };
    std::vector<Candidate> order;
    // Every accepted implicit layer goes first and in order, even two of the same name. The set
    // keeps each name once.
    std::copy_if(implicit.begin(), implicit.end(), std::back_inserter(order), accepted);
    std::set<std::string> found;
    for (const Candidate& c : order) found.insert(*c.layer->manifest.name);
    std::vector<Candidate> remaining;
    std::copy_if(explicitLayers.begin(), explicitLayers.end(), std::back_inserter(remaining), accepted);

    // The loader's own loop: a name already enabled counts as found only while some explicit
    // manifest is left to look through (up to 1.0.29); from 1.0.30 it is found before the loop.
    std::string missing;
    for (const std::string& name : SplitEnabledLayers(enableApiLayers.value_or(""))) {
        // Example where a name counts as missing: an implicit "A" is accepted,
        // XR_ENABLE_API_LAYERS is "A", no explicit layer is left, and `enabledTwiceAccepted` is
        // false. The inner loop never runs, `foundThis` stays false, and "A" is reported as
        // already enabled but not present.
        bool foundThis = rules.enabledTwiceAccepted && found.count(name) > 0;
        if (foundThis) continue;
        for (auto it = remaining.begin(); it != remaining.end();) {
            if (found.count(name)) {
                foundThis = true;
            } else if (*it->layer->manifest.name == name) {
                foundThis = true;
                found.insert(name);
                order.push_back(*it);
                it = remaining.erase(it);
                continue;
            }
            ++it;
        }
        // Only the first name not found is reported, but the loop goes on, so later names still
        // add their layers.
        if (!foundThis && missing.empty()) {
            missing = name.empty() ? "XR_ENABLE_API_LAYERS holds an empty name, which no layer has"
                      : found.count(name)
                          ? "XR_ENABLE_API_LAYERS names " + Quoted(name) +
                                ", which is already enabled; with no explicit layer left to look through, loaders "
                                "before 1.0.30 report it as not present"
                          : "XR_ENABLE_API_LAYERS names " + Quoted(name) + ", which no usable explicit layer has";
        }
    }

    // A failed library leaves an error only if no layer after it loads. An unloadable library
    // reports one only while nothing has loaded yet: [loads, unloadable] does not fail. A missing
    // export always sets one, cleared by any later layer that loads: [loads, no export] fails with
    // XR_ERROR_API_LAYER_NOT_PRESENT.
    std::optional<std::string> lastError;
    std::string lastReason;
    bool anyLoaded = false;
    for (const Candidate& c : order) {
        const std::string& name = *c.layer->manifest.name;
        if (c.load == LibraryLoad::Unloadable) {
            if (!anyLoaded) {
                lastError = "XR_ERROR_FILE_ACCESS_ERROR";
                lastReason = "no layer loads: the library of " + Quoted(name) + " cannot be loaded (" + c.layer->error + ")";
            }
            continue;
        }
        if (c.load == LibraryLoad::NoNegotiate) {
            lastError = "XR_ERROR_API_LAYER_NOT_PRESENT";
            lastReason = "the library of " + Quoted(name) + " does not export " +
                         Quoted(c.layer->manifest.negotiateFunction) + ", and no layer after it loads";
            continue;
        }
        chain.layers.push_back(name);
        anyLoaded = true;
        lastError.reset();
    }
    // A name missing from XR_ENABLE_API_LAYERS takes precedence over library errors. The `layers`
    // list stays filled either way.
    if (!missing.empty()) {
        chain.fails = "XR_ERROR_API_LAYER_NOT_PRESENT";
        chain.reason = missing;
    } else if (lastError) {
        chain.fails = lastError;
        chain.reason = lastReason;
    }
    return chain;
}

// `loads` runs parallel to `listing.layers`. Splitting the layers into implicit and explicit keeps
// the listing's order within each kind.
LayerChain ChainFor(const LayerListing& listing, bool elevated, const LayerEnvironment& environment,
                    const std::vector<Candidate>& pathCandidates, const std::vector<LibraryLoad>& loads,
                    const LoaderRules& rules) {
    std::vector<Candidate> implicit, explicitLayers;
    for (size_t i = 0; i < listing.layers.size(); ++i) {
        const ListedLayer& layer = listing.layers[i];
        if (!Reads(layer, elevated)) continue;
        (layer.source.kind == LayerKind::Implicit ? implicit : explicitLayers).push_back({&layer, loads[i]});
    }
    // Elevated applications never read XR_API_LAYER_PATH; set and not empty, it replaces the
    // registered explicit layers for the others.
    if (!elevated && !environment.apiLayerPath.value_or("").empty()) explicitLayers = pathCandidates;
    // The XR_API_LAYER_PATH candidates are not passed through Reads. BuildChain's filter drops
    // those that are not accepted, but one that Raises still fails the chain.
    return BuildChain(implicit, explicitLayers, environment.enableApiLayers, rules);
}

}  // namespace

// Any hive other than CurrentUser is named HKLM.
const char* LayerHiveName(LayerHive hive) { return hive == LayerHive::CurrentUser ? "HKCU" : "HKLM"; }

// Keys are taken in the registration's order. The stable partition keeps each kind's order, so
// implicit values still come before explicit ones within each hive.
std::vector<LayerSource> LayerSourcesOf(const LayerRegistration& registration) {
    std::vector<LayerSource> sources;
    for (const LayerKeyValues& key : registration.keys) AddKey(key, sources);
    // The listing shows implicit layers first, as the loader takes them.
    std::stable_partition(sources.begin(), sources.end(),
                          [](const LayerSource& source) { return source.kind == LayerKind::Implicit; });
    return sources;
}

std::string_view LayerStateId(LayerState state) {
    switch (state) {
    case LayerState::Enabled: return "enabled";
    case LayerState::Disabled: return "disabled";
    case LayerState::Unread: return "unread";
    case LayerState::ManifestMissing: return "manifest-missing";
    case LayerState::Invalid: return "invalid";
    case LayerState::LibraryMissing: return "library-missing";
    case LayerState::LibraryUnloadable: return "library-unloadable";
    case LayerState::OffByEnvironment: return "off-by-environment";
    }
    // Reached only for a value outside the enumerators.
    return "enabled";
}

// Each layer's `index` is its position in `sources`, and each `pathLayers` entry's is its position
// among the path's manifests. When XR_API_LAYER_PATH is unset or empty, `pathLayers` stays empty
// and so does `pathCandidates`.
LayerListing ListLayers(const std::vector<LayerSource>& sources, const LoaderContext& context,
                        const LayerEnvironment& environment) {
    LayerListing listing;
    listing.view = context.view;
    std::vector<LibraryLoad> loads(sources.size());
    for (size_t i = 0; i < sources.size(); ++i) {
        listing.layers.push_back(Examine(sources[i], context, environment, loads[i]));
        listing.layers.back().index = i;
    }
    std::vector<LibraryLoad> pathLoads(environment.apiLayerPathManifests.size());
    listing.byApiLayerPath = !environment.apiLayerPath.value_or("").empty();
    if (listing.byApiLayerPath) {
        for (size_t i = 0; i < environment.apiLayerPathManifests.size(); ++i) {
            LayerSource source;
            source.kind = LayerKind::Explicit;
            source.origin = "XR_API_LAYER_PATH";
            source.manifestPath = environment.apiLayerPathManifests[i];
            // Elevated applications never read XR_API_LAYER_PATH, so these layers are left out of
            // their chains.
            source.readWhenElevated = false;
            listing.pathLayers.push_back(Examine(source, context, environment, pathLoads[i]));
            listing.pathLayers.back().index = i;
        }
    }
    std::vector<Candidate> pathCandidates;
    for (size_t i = 0; i < listing.pathLayers.size(); ++i) pathCandidates.push_back({&listing.pathLayers[i], pathLoads[i]});
    // `standard` and `elevated` follow the context's loader rules. `byRange` then holds one pair
    // per entry of LoaderRanges, each built with that range's representative rules.
    listing.standard = ChainFor(listing, false, environment, pathCandidates, loads, context.loader.Rules());
    listing.elevated = ChainFor(listing, true, environment, pathCandidates, loads, context.loader.Rules());
    for (const LoaderRange& range : LoaderRanges()) {
        const LoaderRules rules = range.representative.Rules();
        listing.byRange.push_back({ChainFor(listing, false, environment, pathCandidates, loads, rules),
                                   ChainFor(listing, true, environment, pathCandidates, loads, rules)});
    }
    return listing;
}

std::vector<ListedLayer> ExplicitLayersOf(const LayerListing& listing, bool elevated) {
    // XR_API_LAYER_PATH's layers stand in for the listed ones only for an application that is not
    // elevated and only when the variable is set. The check for a known name compares names
    // exactly, letter case included.
    const bool byPath = !elevated && listing.byApiLayerPath;
    std::vector<ListedLayer> found;
    for (const ListedLayer& layer : byPath ? listing.pathLayers : listing.layers) {
        if (layer.source.kind != LayerKind::Explicit || !Reads(layer, elevated) ||
            layer.manifest.verdict != LayerManifestVerdict::Accepted)
            continue;
        const bool known = std::any_of(found.begin(), found.end(),
                                       [&](const ListedLayer& l) { return *l.manifest.name == *layer.manifest.name; });
        if (!known) found.push_back(layer);
    }
    return found;
}

// ";a;;b;" traces as follows: a separator at 0 gives "", at 2 gives "a", at 3 gives "", and at 5
// gives "b". `start` then equals the size, so no name follows the last separator. An empty text
// gives no names.
std::vector<std::string> SplitEnabledLayers(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t found = text.find(';'); found != std::string_view::npos; found = text.find(';', start)) {
        names.emplace_back(text.substr(start, found - start));
        start = found + 1;
    }
    if (start < text.size()) names.emplace_back(text.substr(start));
    return names;
}

std::vector<std::string> ApiLayerPathFolders(std::string_view text) {
    return LoaderPathList(text);
}
