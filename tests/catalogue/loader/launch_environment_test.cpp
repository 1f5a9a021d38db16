/*
 * Checks that LaunchEnvironment always sets XR_RUNTIME_JSON to the given manifest and, when layers
 * are requested, produces an XR_ENABLE_API_LAYERS value that adds them after the user's current
 * list. Each case gives the requested layers, the current value, the separator and the expected
 * list.
 */
#include "catalogue/loader/launch_environment.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LaunchEnvironment, SetsTheRuntimeAndExtendsTheLayerList) {
    const std::string manifest = "C:\\Program Files\\Virtual Desktop\\OpenXR\\virtualdesktop-openxr.json";
    const struct {
        const char* label;
        std::vector<std::string> layers;
        std::optional<std::string> enabled;
        // The separator is passed in, so the Windows ';' cases and the Linux ':' case all run on
        // whichever host runs the test.
        char separator;
        std::optional<std::string> list;  // nullopt: XR_ENABLE_API_LAYERS is not set
    } cases[] = {
        {"no layer leaves the list alone", {}, "XR_APILAYER_a", ';', std::nullopt},
        {"no layer and no list", {}, std::nullopt, ';', std::nullopt},
        {"a layer and no list", {"XR_APILAYER_fps"}, std::nullopt, ';', "XR_APILAYER_fps"},
        {"an empty list counts as none", {"XR_APILAYER_fps"}, "", ';', "XR_APILAYER_fps"},
        {"after the user's own", {"L2", "L3"}, "L1", ';', "L1;L2;L3"},
        {"Linux separates by colons", {"L2"}, "L1", ':', "L1:L2"},
        {"a trailing separator gets no second one", {"L2"}, "L1;", ';', "L1;L2"},
        {"a name already there is not added again", {"L1", "L2"}, "L1", ';', "L1;L2"},
        {"nor a name given twice", {"L2", "L2"}, std::nullopt, ';', "L2"},
        {"the user's list is kept as it is, odd entries included", {"L3"}, " L1;;L2", ';', " L1;;L2;L3"},
        {"a colon is part of a name on Windows", {"L1"}, "L1:x", ';', "L1:x;L1"},
    };
    for (const auto& c : cases) {
        std::vector<EnvironmentSetting> expected = {{"XR_RUNTIME_JSON", manifest}};
        // With no expected list, only the runtime setting is expected, so leaving the list alone
        // means emitting no XR_ENABLE_API_LAYERS setting at all, even when the user already has
        // one.
        if (c.list) expected.push_back({"XR_ENABLE_API_LAYERS", *c.list});
        EXPECT_EQ(LaunchEnvironment(manifest, c.layers, c.enabled, c.separator), expected) << c.label;
    }
}

}  // namespace
