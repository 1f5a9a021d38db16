// The layer model against the loader's rules (1.0.20, src/loader/manifest_file.cpp and
// api_layer_interface.cpp), on real files: what each manifest gives, which registry values the
// loader reads, and the chain for applications that are elevated or not. The elevated chain is
// also held against the real loader under Wine (tests/interop); the standard one, which no
// process under Wine shows, is checked here.

#include <gtest/gtest.h>

#include <set>

#include "catalogue/layers/check.hpp"
#include "catalogue/layers/chain.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/registry_values.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

// The tail that gives a manifest a disable_environment; implicit layers are invalid without one,
// and DISABLE_T is the name the last DoctorFindings check treats as set.
const std::string disable = R"(, "disable_environment": "DISABLE_T")";

// Each test builds its files in a fresh DoctorFiles folder and lists layers through the one
// LoaderContext.
class Layers : public testing::Test {
protected:
    // The stub DLLs import only KnownDLLs, which the system maps whatever the folders hold.
    Layers() { context.knownDlls = WindowsKnownDlls(); }

    // A manifest in `folder` whose library is a real x64 DLL that exports the negotiation
    // function; its "library_path" is absolute, which reads the same on either system.
    std::string Layer(const std::string& folder, const std::string& name, const std::string& extra = disable,
                      const std::string& stub = "layer_x64") {
        // The library goes beside the manifest, and the returned manifest path is what the tests
        // register as a registry value name.
        const std::string library = files.CopyStub(stub, folder + "/layer.dll");
        return files.Write(folder + "/manifest.json",
                           R"({"file_format_version": "1.0.0", "api_layer": {"name": ")" + name +
                               R"(", "library_path": )" + JsonQuoted(library) +
                               R"(, "api_version": "1.0", "implementation_version": "1")" + extra + "}}");
    }

    // Builds the contents of one layer key: its kind, its hive and its values, each a manifest
    // path with its data.
    static LayerKeyValues Key(LayerKind kind, LayerHive hive, std::vector<LayerValue> values) {
        return {kind, hive, true, std::move(values)};
    }

    // Only keys are set in the registration; LayerSourcesOf turns them into sources and ListLayers
    // reads each through the fixture's context.
    LayerListing List(const std::vector<LayerKeyValues>& keys, const LayerEnvironment& environment = {}) {
        LayerRegistration registration;
        registration.keys = keys;
        return ListLayers(LayerSourcesOf(registration), context, environment);
    }

    // Sets XR_ENABLE_API_LAYERS alone, as the raw text the loader splits on semicolons.
    static LayerEnvironment Enabling(const std::string& names) {
        LayerEnvironment environment;
        environment.enableApiLayers = names;
        return environment;
    }

    DoctorFiles files;
    LoaderContext context;
};

// One state id per listed layer, in the order the listing gives them.
std::vector<std::string> States(const LayerListing& listing) {
    std::vector<std::string> states;
    for (const ListedLayer& layer : listing.layers) states.emplace_back(LayerStateId(layer.state));
    return states;
}

TEST_F(Layers, ManifestsAsTheLoaderReadsThem) {
    const std::string head = R"({"file_format_version": "1.0.0", "api_layer": {"name": "L", "library_path": )" +
                             JsonQuoted(files.CopyStub("layer_x64", "lib/layer.dll")) + ", ";
    const std::string versions = R"("api_version": "1.0", "implementation_version": "1")";
    struct Case {
        const char* label;
        LayerKind kind;
        std::string text;
        LayerManifestVerdict verdict;
        const char* error;  // a part of the reason
    } cases[] = {
        {"explicit, complete", LayerKind::Explicit, head + versions + "}}", LayerManifestVerdict::Accepted, ""},
        {"explicit without disable_environment", LayerKind::Explicit, head + versions + "}}", LayerManifestVerdict::Accepted, ""},
        {"implicit without it", LayerKind::Implicit, head + versions + "}}", LayerManifestVerdict::Invalid, "disable_environment"},
        {"disable_environment a number", LayerKind::Implicit, head + versions + R"(, "disable_environment": 1}})",
         LayerManifestVerdict::Invalid, "disable_environment"},
        {"disable variable set", LayerKind::Implicit, head + versions + R"(, "disable_environment": "SET_V"}})",
         LayerManifestVerdict::OffByEnvironment, "SET_V is set"},
        {"enable variable unset", LayerKind::Implicit,
         head + versions + R"(, "disable_environment": "D", "enable_environment": "UNSET_V"}})",
         LayerManifestVerdict::OffByEnvironment, "UNSET_V is not set"},
        {"enable variable a number, so ignored", LayerKind::Implicit,
         head + versions + R"(, "disable_environment": "D", "enable_environment": 7}})", LayerManifestVerdict::Accepted, ""},
        {"both set: disabling wins", LayerKind::Implicit,
         head + versions + R"(, "disable_environment": "SET_V", "enable_environment": "SET_W"}})",
         LayerManifestVerdict::OffByEnvironment, "SET_V is set"},
        {"implementation_version a number", LayerKind::Explicit, head + R"("api_version": "1.0", "implementation_version": 1}})",
         LayerManifestVerdict::Invalid, "\"implementation_version\" is not a string"},
        {"no name", LayerKind::Explicit,
         R"({"file_format_version": "1.0.0", "api_layer": {"library_path": "x.dll", )" + versions + "}}",
         LayerManifestVerdict::Invalid, "\"name\" is missing"},
        {"api_version 2.0", LayerKind::Explicit, head + R"("api_version": "2.0", "implementation_version": "1"}})",
         LayerManifestVerdict::Invalid, "api_version"},
        {"api_version 0.0", LayerKind::Explicit, head + R"("api_version": "0.0", "implementation_version": "1"}})",
         LayerManifestVerdict::Invalid, "api_version"},
        {"api_version 1.0.9", LayerKind::Explicit, head + R"("api_version": "1.0.9", "implementation_version": "1"}})",
         LayerManifestVerdict::Accepted, ""},
        {"format version 1.0.1", LayerKind::Explicit,
         R"({"file_format_version": "1.0.1", "api_layer": {}})", LayerManifestVerdict::Invalid, "1.0.1 is not supported"},
        {"no format version", LayerKind::Explicit, R"({"api_layer": {}})", LayerManifestVerdict::Invalid,
         "\"file_format_version\" is missing"},
        {"not JSON", LayerKind::Explicit, "{'a': 1}", LayerManifestVerdict::Invalid, "not JSON"},
        {"an array", LayerKind::Explicit, "[]", LayerManifestVerdict::Invalid, "not a JSON object"},
        {"api_layer a string", LayerKind::Explicit, R"({"file_format_version": "1.0.0", "api_layer": "x"})",
         LayerManifestVerdict::Raises, "not an object"},
        {"extensions as strings", LayerKind::Explicit, head + versions + R"(, "instance_extensions": ["XR_x"]}})",
         LayerManifestVerdict::Raises, "instance_extensions"},
        {"a library that is not there", LayerKind::Explicit,
         R"({"file_format_version": "1.0.0", "api_layer": {"name": "L", "library_path": )" +
             JsonQuoted(files.Path("lib/gone.dll")) + ", " + versions + "}}",
         LayerManifestVerdict::LibraryMissing, "gone.dll does not exist"},
    };
    // Only SET_V and SET_W read as set; UNSET_V, D and any other name do not.
    const std::set<std::string> set = {"SET_V", "SET_W"};
    const VariableIsSet isSet = [&](const std::string& name) { return set.count(name) > 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case writes the same m.json, so each read sees only that case's text.
        const LayerManifest manifest = ReadLayerManifest(files.Write("m.json", c.text), c.kind, context, isSet);
        EXPECT_EQ(manifest.verdict, c.verdict) << manifest.error;
        // An empty fragment passes for any reason, since find("") returns 0.
        EXPECT_NE(manifest.error.find(c.error), std::string::npos) << manifest.error;
    }
    // A path with no file behind it gives Missing rather than Invalid.
    EXPECT_EQ(ReadLayerManifest(files.Path("none.json"), LayerKind::Explicit, context, isSet).verdict,
              LayerManifestVerdict::Missing);
}

// The loader's RegEnumValueW loop with a data buffer whose size it never resets.
TEST_F(Layers, RegistryValuesTheLoaderReads) {
    // Three valid implicit layers whose manifest paths serve as value names in the key.
    const std::string a = Layer("a", "A"), b = Layer("b", "B"), c = Layer("c", "C");
    // Each case gives the values of one HKLM implicit key in order, the state expected for each
    // and the resulting chain; "disabled" is a DWORD 1, "unread" a value the loader never reaches
    // or cannot take, and once reading stops every later value is unread too.
    struct Case {
        const char* label;
        std::vector<LayerValue> values;
        std::vector<std::string> states;
        std::vector<std::string> chain;
    } cases[] = {
        {"DWORDs", {{a, DwordValue(0)}, {b, DwordValue(1)}, {c, DwordValue(0)}}, {"enabled", "disabled", "enabled"}, {"A", "C"}},
        {"a string ends the key",
         {{a, DwordValue(0)}, {b, StringValue("on")}, {c, DwordValue(0)}},
         {"enabled", "unread", "unread"},
         {"A"}},
        {"a short value shrinks the buffer",
         {{a, RegistryValue{RegistryBinaryType, {0, 0}}}, {b, RegistryValue{RegistryBinaryType, {0}}}, {c, DwordValue(0)}},
         {"unread", "unread", "unread"},
         {}},
        {"four bytes of another type", {{a, RegistryValue{RegistryBinaryType, {0, 0, 0, 0}}}}, {"enabled"}, {"A"}},
        {"a QWORD 0", {{a, RegistryValue{RegistryQwordType, {0, 0, 0, 0, 0, 0, 0, 0}}}, {b, DwordValue(0)}}, {"unread", "unread"}, {}},
        {"a name too long for the loader",
         {{std::string(1023, 'n'), DwordValue(0)}, {a, DwordValue(0)}},
         {"unread", "unread"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // With only an HKLM key, the standard and elevated chains must match.
        const LayerListing listing = List({Key(LayerKind::Implicit, LayerHive::LocalMachine, c.values)});
        EXPECT_EQ(States(listing), c.states);
        EXPECT_EQ(listing.standard.layers, c.chain);
        EXPECT_EQ(listing.elevated.layers, c.chain);
    }
}

TEST_F(Layers, StandardAndElevatedChains) {
    // A and U carry disable_environment as implicit layers need; X and P pass an empty tail and
    // serve as explicit layers.
    const std::string a = Layer("a", "A"), u = Layer("u", "U"), x = Layer("x", "X", ""), p = Layer("p", "P", "");
    // A fresh set of keys per case: A implicit in HKLM, U implicit in HKCU, X explicit in HKLM.
    const auto machine = [&] {
        return std::vector<LayerKeyValues>{Key(LayerKind::Implicit, LayerHive::LocalMachine, {{a, DwordValue(0)}}),
                                           Key(LayerKind::Implicit, LayerHive::CurrentUser, {{u, DwordValue(0)}}),
                                           Key(LayerKind::Explicit, LayerHive::LocalMachine, {{x, DwordValue(0)}})};
    };
    struct Case {
        const char* label;
        LayerEnvironment environment;
        std::vector<std::string> standard, elevated;
        std::optional<std::string> standardFails, elevatedFails;
    };
    // XR_API_LAYER_PATH points at folder p, whose one manifest is P, and P is enabled by name.
    LayerEnvironment path = Enabling("P");
    path.apiLayerPath = files.Path("p");
    path.apiLayerPathManifests = {p};
    LayerEnvironment pathWithX = path;
    // The same path, but naming the registered X instead of P.
    pathWithX.enableApiLayers = "X";
    // The elevated chain never holds U, from HKCU, and ignores XR_API_LAYER_PATH; a chain may
    // still list layers while its fails names the XrResult the loader would return, as with the
    // empty names in ";X;;".
    const Case cases[] = {
        {"no variables", {}, {"A", "U"}, {"A"}, {}, {}},
        {"an explicit layer", Enabling("X"), {"A", "U", "X"}, {"A", "X"}, {}, {}},
        {"empty names", Enabling(";X;;"), {"A", "U", "X"}, {"A", "X"}, "XR_ERROR_API_LAYER_NOT_PRESENT",
         "XR_ERROR_API_LAYER_NOT_PRESENT"},
        {"an implicit one named, an explicit left to look through", Enabling("U"), {"A", "U"}, {"A"}, {},
         "XR_ERROR_API_LAYER_NOT_PRESENT"},
        {"an implicit one named after the explicit one is used", Enabling("X;A"), {"A", "U", "X"}, {"A", "X"},
         "XR_ERROR_API_LAYER_NOT_PRESENT", "XR_ERROR_API_LAYER_NOT_PRESENT"},
        {"XR_API_LAYER_PATH, for standard applications only", path, {"A", "U", "P"}, {"A"}, {},
         "XR_ERROR_API_LAYER_NOT_PRESENT"},
        {"XR_API_LAYER_PATH hides the registered explicit layers", pathWithX, {"A", "U"}, {"A", "X"},
         "XR_ERROR_API_LAYER_NOT_PRESENT", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // machine() is called per case, so each listing gets its own copy of the keys.
        const LayerListing listing = List(machine(), c.environment);
        EXPECT_EQ(listing.standard.layers, c.standard);
        EXPECT_EQ(listing.elevated.layers, c.elevated);
        // The reason is printed only when the expected failure does not match.
        EXPECT_EQ(listing.standard.fails, c.standardFails) << listing.standard.reason;
        EXPECT_EQ(listing.elevated.fails, c.elevatedFails) << listing.elevated.reason;
    }
}

// Where generations part, from api_layer_interface.cpp of 1.0.29 and 1.0.30 (the "already
// enabled" test moved before the loop over explicit manifests) and ApiLayerManifestFile of
// 1.1.59.1 (implementation_version read by strtoul, the whole text digits): the chains of each
// range of LoaderRanges(), by the first version of each range.
TEST_F(Layers, ChainsOfEachLoaderGeneration) {
    // A and X as before; O's implementation_version "1a" is not all digits.
    const std::string a = Layer("a", "A"), x = Layer("x", "X", "");
    const std::string odd = files.Write("odd/manifest.json",
                                        R"({"file_format_version": "1.0.0", "api_layer": {"name": "O", "library_path": )" +
                                            JsonQuoted(files.CopyStub("layer_x64", "odd/layer.dll")) +
                                            R"(, "api_version": "1.0", "implementation_version": "1a")" + disable + "}}");
    // One HKLM implicit key holding each given manifest path with a DWORD 0.
    const auto implicitOnly = [&](const std::vector<std::string>& paths) {
        std::vector<LayerValue> values;
        for (const std::string& path : paths) values.push_back({path, DwordValue(0)});
        return std::vector<LayerKeyValues>{Key(LayerKind::Implicit, LayerHive::LocalMachine, values)};
    };
    struct Case {
        const char* label;
        std::vector<LayerKeyValues> keys;
        LayerEnvironment environment;
        // Per range of LoaderRanges(): up to 1.0.28, 1.0.29, 1.0.30-1.0.33, 1.0.34-1.1.35,
        // 1.1.36-1.1.59, from 1.1.59.1; the standard chain's layers, "!" at the end when it fails.
        std::vector<std::string> chains;
    };
    const Case cases[] = {
        {"an implicit layer named in XR_ENABLE_API_LAYERS, no explicit one", implicitOnly({a}), Enabling("A"),
         {"A!", "A!", "A", "A", "A", "A"}},
        {"a name twice, its only explicit manifest",
         {Key(LayerKind::Explicit, LayerHive::LocalMachine, {{x, DwordValue(0)}})}, Enabling("X;X"),
         {"X!", "X!", "X", "X", "X", "X"}},
        {"an implicit layer named while an explicit one is left: every generation agrees",
         {Key(LayerKind::Implicit, LayerHive::LocalMachine, {{a, DwordValue(0)}}),
          Key(LayerKind::Explicit, LayerHive::LocalMachine, {{x, DwordValue(0)}})},
         Enabling("A"), {"A", "A", "A", "A", "A", "A"}},
        {"an implementation_version that is not all digits", implicitOnly({a, odd}), {},
         {"A O", "A O", "A O", "A O", "A O", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const LayerListing listing = List(c.keys, c.environment);
        // byRange has one entry per range of LoaderRanges(), in the order the expected chains list
        // them.
        ASSERT_EQ(listing.byRange.size(), LoaderRanges().size());
        std::vector<std::string> chains;
        for (const LayerChains& range : listing.byRange) {
            std::string text;
            // Names are joined by single spaces, with "!" appended when that range's standard
            // chain fails, so a failing chain of A alone reads "A!".
            for (const std::string& name : range.standard.layers) text += (text.empty() ? "" : " ") + name;
            chains.push_back(text + (range.standard.fails ? "!" : ""));
        }
        EXPECT_EQ(chains, c.chains);
        // The listing's own chain is that of its context's loader, 1.0.20.
        EXPECT_EQ(listing.standard.layers, listing.byRange[0].standard.layers);
        EXPECT_EQ(listing.standard.fails, listing.byRange[0].standard.fails);
    }
}

// What `run --layer` may name: the explicit layers the loader takes, the first of each name,
// the user's for standard applications only, XR_API_LAYER_PATH's in their place for those.
TEST_F(Layers, ExplicitLayersAnApplicationCanName) {
    // x and y both carry the name X, so only x, registered first, is offered; off has DWORD 1, and
    // bad's text gives api_version a second time as 2.0.
    const std::string a = Layer("a", "A"), x = Layer("x", "X", ""), y = Layer("y", "X", ""), u = Layer("u", "U", "");
    const std::string off = Layer("off", "Off", ""), bad = Layer("bad", "Bad", R"(, "api_version": "2.0")");
    const std::string p = Layer("p", "P", "");
    const std::vector<LayerKeyValues> keys = {
        Key(LayerKind::Implicit, LayerHive::LocalMachine, {{a, DwordValue(0)}}),
        Key(LayerKind::Explicit, LayerHive::LocalMachine,
            {{x, DwordValue(0)}, {off, DwordValue(1)}, {bad, DwordValue(0)}, {y, DwordValue(0)}}),
        Key(LayerKind::Explicit, LayerHive::CurrentUser, {{u, DwordValue(0)}})};
    LayerEnvironment path;
    path.apiLayerPath = files.Path("p");
    path.apiLayerPathManifests = {p};
    // A path to a folder with no manifests listed for it.
    LayerEnvironment emptyPath;
    emptyPath.apiLayerPath = files.Path("none");
    struct Case {
        const char* label;
        LayerEnvironment environment;
        bool elevated;
        std::vector<std::string> manifests;
    };
    // Only x is offered to elevated applications; standard ones also get u from HKCU unless
    // XR_API_LAYER_PATH is set, in which case its manifests replace both, even when it holds none.
    const Case cases[] = {
        {"standard", {}, false, {x, u}},
        {"elevated: no HKCU", {}, true, {x}},
        {"XR_API_LAYER_PATH replaces them", path, false, {p}},
        {"an XR_API_LAYER_PATH without manifests leaves none", emptyPath, false, {}},
        {"elevated ignores XR_API_LAYER_PATH", path, true, {x}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> manifests;
        // The manifest paths of what ExplicitLayersOf offers, in its order, compared against the
        // expected list.
        for (const ListedLayer& layer : ExplicitLayersOf(List(keys, c.environment), c.elevated))
            manifests.push_back(layer.source.manifestPath);
        EXPECT_EQ(manifests, c.manifests);
    }
}

TEST_F(Layers, LibrariesThatDoNotLoad) {
    // W's library is an x86 build and N's lacks the negotiation export; G is a loadable x64 layer.
    const std::string x86 = Layer("x86", "W", disable, "layer_x86"), plain = Layer("plain", "N", disable, "plain_x64");
    const std::string good = Layer("good", "G");
    // Only the elevated chain of a single HKLM implicit key is checked.
    const auto chain = [&](std::vector<LayerValue> values) {
        return List({Key(LayerKind::Implicit, LayerHive::LocalMachine, std::move(values))}).elevated;
    };
    // An x86 library fails the chain with XR_ERROR_FILE_ACCESS_ERROR, one without the export with
    // XR_ERROR_API_LAYER_NOT_PRESENT.
    EXPECT_EQ(chain({{x86, DwordValue(0)}}).fails, "XR_ERROR_FILE_ACCESS_ERROR");
    EXPECT_EQ(chain({{plain, DwordValue(0)}}).fails, "XR_ERROR_API_LAYER_NOT_PRESENT");
    // A layer that loads clears what went before; one without the export after it does not.
    EXPECT_EQ(chain({{plain, DwordValue(0)}, {good, DwordValue(0)}}).fails, std::nullopt);
    EXPECT_EQ(chain({{good, DwordValue(0)}, {plain, DwordValue(0)}}).fails, "XR_ERROR_API_LAYER_NOT_PRESENT");
    // An x86 library after a loaded layer leaves no failure, unlike a missing export in that
    // place.
    EXPECT_EQ(chain({{good, DwordValue(0)}, {x86, DwordValue(0)}}).fails, std::nullopt);
    // The unloadable layer is listed as library-unloadable, with a reason that names x86.
    const LayerListing listing = List({Key(LayerKind::Implicit, LayerHive::LocalMachine, {{x86, DwordValue(0)}})});
    EXPECT_EQ(States(listing), std::vector<std::string>{"library-unloadable"});
    EXPECT_NE(listing.layers[0].error.find("x86"), std::string::npos) << listing.layers[0].error;
}

// The doctor's findings for each kind of trouble, by id and severity, the subject naming the
// value or file it is about.
TEST_F(Layers, DoctorFindings) {
    // Manifests for the findings: valid A, B and X, ND lacking disable_environment though
    // registered as implicit, W built for x86, and an invalid one with format 1.1.0 and no
    // api_layer.
    const std::string a = Layer("a", "A"), b = Layer("b", "B"), x = Layer("x", "X", "");
    const std::string noDisable = Layer("nd", "ND", ""), x86 = Layer("w", "W", disable, "layer_x86");
    const std::string invalid = files.Write("inv/manifest.json", R"({"file_format_version": "1.1.0"})");
    const LayerKind implicit = LayerKind::Implicit;
    struct Case {
        const char* label;
        std::vector<LayerKeyValues> keys;
        LayerVariables variables;
        std::vector<std::string> findings;  // "<severity> <id> <subject>"
    };
    // missing names X and the absent Gone in the user's environment, present names X in this
    // console's, and path sets XR_API_LAYER_PATH in the system's; each finding's subject names
    // where the variable came from.
    LayerVariables missing, present, path;
    missing.enableApiLayers.user = "X;Gone";
    present.enableApiLayers.process = "X";
    path.apiLayerPath.system = "C:\\Layers";
    // Findings are compared in the order CheckLayers gives them; in the third case the failing
    // chain comes first as an error, then a warning per faulty manifest in registry order, and
    // "nothing wrong" gives none.
    const Case cases[] = {
        {"nothing wrong", {Key(implicit, LayerHive::LocalMachine, {{a, DwordValue(0)}})}, {}, {}},
        {"a REG_SZ hides the layer after it",
         {Key(implicit, LayerHive::LocalMachine, {{a, StringValue("on")}, {b, DwordValue(0)}})},
         {},
         {"warning layer-value-ends-reading HKLM\\" + std::string(ImplicitLayersKey) + ": " + a}},
        {"a missing manifest, an invalid one, one without disable_environment, one built for x86",
         {Key(implicit, LayerHive::LocalMachine,
              {{files.Path("gone.json"), DwordValue(0)}, {invalid, DwordValue(0)}, {noDisable, DwordValue(0)}, {x86, DwordValue(0)}})},
         {},
         {"error layer-chain-fails API layers (x64 view)", "warning layer-manifest-missing " + files.Path("gone.json"),
          "warning layer-manifest-invalid " + invalid, "warning layer-no-disable-environment " + noDisable,
          "warning layer-library-unloadable " + x86}},
        {"only in HKCU, and twice",
         {Key(implicit, LayerHive::LocalMachine, {{a, DwordValue(0)}}),
          Key(implicit, LayerHive::CurrentUser, {{b, DwordValue(0)}, {a, DwordValue(0)}})},
         {},
         {"warning layer-user-only " + b, "warning layer-registered-twice " + a}},
        {"XR_ENABLE_API_LAYERS in the user's environment names a layer that is gone",
         {Key(LayerKind::Explicit, LayerHive::LocalMachine, {{x, DwordValue(0)}})},
         missing,
         {"error env-enable-layers-missing XR_ENABLE_API_LAYERS (HKCU\\Environment)"}},
        {"XR_ENABLE_API_LAYERS naming a present layer, XR_API_LAYER_PATH",
         {Key(LayerKind::Explicit, LayerHive::LocalMachine, {{x, DwordValue(0)}})},
         present,
         {"info env-enable-layers XR_ENABLE_API_LAYERS (this console's environment)"}},
        {"XR_API_LAYER_PATH in the system's environment", {}, path,
         {"info env-api-layer-path XR_API_LAYER_PATH (HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> found;
        for (const Finding& finding : CheckLayers(List(c.keys), c.variables))
            found.push_back(std::string(SeverityName(finding.severity)) + " " + finding.id + " " + finding.subject);
        EXPECT_EQ(found, c.findings);
    }
    // isSet reports only DISABLE_T as set, the variable every manifest made with the default tail
    // names, so A is switched off and yields exactly one finding.
    LayerEnvironment off;
    off.isSet = [](const std::string& name) { return name == "DISABLE_T"; };
    LayerRegistration registration;
    registration.keys = {Key(implicit, LayerHive::LocalMachine, {{a, DwordValue(0)}})};
    const std::vector<Finding> findings = CheckLayers(ListLayers(LayerSourcesOf(registration), context, off), {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].id, "layer-off-by-environment");
    EXPECT_NE(findings[0].message.find("DISABLE_T is set"), std::string::npos) << findings[0].message;
}

// Splitting on ';' keeps empty names and spaces but drops the empty piece after a trailing ';', so
// ";a;;b;" gives four names and ";" gives one empty one, while an empty text gives none.
TEST(EnabledLayers, SplitAsTheLoaderSplitsThem) {
    EXPECT_EQ(SplitEnabledLayers(""), std::vector<std::string>{});
    EXPECT_EQ(SplitEnabledLayers("a"), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitEnabledLayers(";a;;b;"), (std::vector<std::string>{"", "a", "", "b"}));
    EXPECT_EQ(SplitEnabledLayers(" a ;b"), (std::vector<std::string>{" a ", "b"}));
    EXPECT_EQ(SplitEnabledLayers(";"), std::vector<std::string>{""});
}

}  // namespace
