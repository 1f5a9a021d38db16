// The human and JSON forms of `layers` and the choice of <layer>, for listings made as the model
// makes them.

#include <gtest/gtest.h>

#include "ctl/cli/command_failure.hpp"
#include "ctl/plans/layer_plan.hpp"
#include "ctl/reports/layers_report.hpp"
#include "platform/json/reader.hpp"
#include "tests/support/registry_values.hpp"

namespace {

// Builds a listed layer the way the model does. readWhenElevated is true only for an HKLM origin.
// An empty name leaves the manifest's name unset. The library file is the manifest path plus
// ".dll". Any state but Enabled carries the error "why".
ListedLayer Layer(size_t index, LayerKind kind, const char* hive, const char* name, const std::string& path,
                  RegistryValue data = DwordValue(0), LayerState state = LayerState::Enabled) {
    ListedLayer layer;
    layer.index = index;
    layer.source.kind = kind;
    layer.source.origin = hive;
    layer.source.manifestPath = path;
    layer.source.data = std::move(data);
    layer.source.readWhenElevated = std::string(hive) == "HKLM";
    if (*name) layer.manifest.name = name;
    layer.manifest.libraryFile = path + ".dll";
    layer.state = state;
    if (state != LayerState::Enabled) layer.error = "why";
    return layer;
}

// The first three layers are implicit and the last is explicit. The one at index 1 has no name and
// REG_SZ data "on", and is Unread. The index 2 layer sits in HKCU. The standard and elevated
// chains differ, so the table prints one chain for each.
LayerListing Machine() {
    LayerListing listing;
    listing.layers = {Layer(0, LayerKind::Implicit, "HKLM", "XR_APILAYER_fps", "C:\\L\\fps.json"),
                      Layer(1, LayerKind::Implicit, "HKLM", "", "C:\\L\\odd.json", StringValue("on"), LayerState::Unread),
                      Layer(2, LayerKind::Implicit, "HKCU", "XR_APILAYER_fps_beta", "C:\\U\\fps.json"),
                      Layer(3, LayerKind::Explicit, "HKLM", "XR_APILAYER_capture", "C:\\L\\capture.json")};
    listing.standard.layers = {"XR_APILAYER_fps", "XR_APILAYER_fps_beta"};
    listing.elevated.layers = {"XR_APILAYER_fps"};
    return listing;
}

// Two listings go into one table. In the second, the two chains are made equal and both fail.
// Equal chains merge into a single "every application" line, and a failing chain adds an indented
// line with the failure and its reason. The first listing shows the separate lines.
TEST(LayersReport, TableAndChains) {
    LayerListing same = Machine();
    same.standard = same.elevated;
    same.elevated.fails = same.standard.fails = "XR_ERROR_API_LAYER_NOT_PRESENT";
    same.elevated.reason = same.standard.reason = "a reason";
    const std::string text = LayersTable({Machine(), same});
    EXPECT_NE(text.find("x64 (64-bit applications): 4 API layers registered\n"), std::string::npos) << text;
    EXPECT_NE(text.find("unread: why"), std::string::npos) << text;
    EXPECT_NE(text.find("chain for applications that are not elevated: XR_APILAYER_fps -> XR_APILAYER_fps_beta\n"
                        "chain for elevated applications: XR_APILAYER_fps\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("chain for every application, elevated or not: XR_APILAYER_fps\n"
                        "  xrCreateInstance fails with XR_ERROR_API_LAYER_NOT_PRESENT: a reason\n"),
              std::string::npos)
        << text;
}

// For the unread layer at index 1, the absent name and description are null, registryData holds
// the REG_SZ type and its text, and state and error are present. The enabled HKCU layer is not
// read when elevated and has a null error. An unset fails or reason in a chain is null.
TEST(LayersReport, JsonHasItsMembers) {
    const std::optional<JsonValue> document = ReadJson(LayersJson({Machine()}));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Find("schema")->ToText(), "1");
    const JsonValue& view = document->Member("views")->ArrayElements()[0];
    EXPECT_EQ(view.Member("arch")->StringValue(), "x64");
    const JsonValue& unread = view.Member("layers")->ArrayElements()[1];
    EXPECT_EQ(unread.Member("index")->ToText(), "1");
    EXPECT_EQ(unread.Member("kind")->StringValue(), "implicit");
    EXPECT_EQ(unread.Member("hive")->StringValue(), "HKLM");
    EXPECT_EQ(unread.Member("name")->Kind(), JsonKind::Null);
    EXPECT_EQ(unread.Member("description")->Kind(), JsonKind::Null);
    EXPECT_EQ(unread.Find("registryData.type")->StringValue(), "REG_SZ");
    EXPECT_EQ(unread.Find("registryData.value")->StringValue(), "on");
    EXPECT_EQ(unread.Member("state")->StringValue(), "unread");
    EXPECT_EQ(unread.Member("error")->StringValue(), "why");
    const JsonValue& user = view.Member("layers")->ArrayElements()[2];
    EXPECT_EQ(user.Member("readByElevated")->BooleanValue(), false);
    EXPECT_EQ(user.Member("error")->Kind(), JsonKind::Null);
    EXPECT_EQ(view.Find("chains.standard")->Member("layers")->ArrayElements().size(), 2u);
    EXPECT_EQ(view.Find("chains.elevated.fails")->Kind(), JsonKind::Null);
    EXPECT_EQ(view.Find("chains.elevated.reason")->Kind(), JsonKind::Null);
}

// ChooseLayer searches only the given hive. An index outside it fails even if another hive has
// that index. A path matches ignoring case. An exact name wins over a name that contains it. A
// part of a name must be held by exactly one layer of the hive. SIZE_MAX marks a case expected to
// throw with NoSuchRuntime; a case expecting an index that throws fails in the catch.
TEST(LayerChoice, RulesInOrder) {
    const LayerListing listing = Machine();
    struct Case {
        const char* text;
        LayerHive hive;
        size_t index;  // chosen, or SIZE_MAX for exit code 3
    } cases[] = {
        {"0", LayerHive::LocalMachine, 0},
        {"2", LayerHive::CurrentUser, 2},
        {"2", LayerHive::LocalMachine, SIZE_MAX},      // registered in HKCU
        {"c:\\l\\ODD.json", LayerHive::LocalMachine, 1},  // a path, letter case ignored
        {"xr_apilayer_fps", LayerHive::LocalMachine, 0},  // exact beats the substring of fps_beta
        {"capture", LayerHive::LocalMachine, 3},
        {"fps", LayerHive::CurrentUser, 2},            // HKCU has one such name
        {"APILAYER", LayerHive::LocalMachine, SIZE_MAX},  // two in HKLM
        {"none", LayerHive::LocalMachine, SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            EXPECT_EQ(ChooseLayer(listing, c.text, c.hive).index, c.index);
        } catch (const ECommandFailure& failure) {
            EXPECT_EQ(c.index, SIZE_MAX) << failure.Message();
            EXPECT_EQ(failure.Code(), ExitCode::NoSuchRuntime);
        }
    }
}

// Planning a switch of layer 1 is refused with NotUsable while its value is REG_SZ rather than a
// DWORD, and the message reports the data's type and size. The second request, which differs in
// its second and fourth fields, is planned as one implicit write of DWORD 1 to the value named by
// the manifest path.
TEST(LayerChoice, PlanRefusesAValueThatIsNoDword) {
    const LayerListing listing = Machine();
    try {
        PlanLayerSwitch({listing}, {"1", true, LayerHive::LocalMachine, false});
        ADD_FAILURE() << "a REG_SZ was to be written over";
    } catch (const ECommandFailure& failure) {
        EXPECT_EQ(failure.Code(), ExitCode::NotUsable);
        EXPECT_NE(failure.Message().find("REG_SZ data of 6 bytes"), std::string::npos) << failure.Message();
    }
    const std::vector<PlannedLayerWrite> plan = PlanLayerSwitch({listing}, {"1", false, LayerHive::LocalMachine, true});
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].write.valueName, "C:\\L\\odd.json");
    EXPECT_EQ(plan[0].write.data, 1u);
    EXPECT_EQ(plan[0].write.kind, LayerKind::Implicit);
}

}  // namespace
