// Steam's own files as Steam writes them, and as hostile input: localconfig.vdf, app manifests,
// environment.d files and Flatpak overrides.

#include <gtest/gtest.h>

#include "catalogue/steam/container.hpp"
#include "catalogue/steam/games.hpp"

namespace {

// Only app blocks under UserLocalConfigStore, Software, Valve, Steam, Apps are read, with the key
// names matched regardless of case ("valve", "launchoptions"). Apps with no LaunchOptions (70),
// options that are only blanks (440) and ids that are not numbers are all dropped. The whole
// "Other" root block is skipped.
TEST(SteamFiles, LaunchOptionsPerAppInTheFilesOrder) {
    const std::vector<AppLaunchOptions> found = LaunchOptionsOf(R"(
"UserLocalConfigStore"
{
    "Software" { "valve" { "Steam" {
        "Apps"
        {
            "620" { "LaunchOptions" "tolvanectl run \"Virtual Desktop\" -- %command%" "LastPlayed" "1" }
            "70" { "LastPlayed" "2" }
            "440" { "LaunchOptions" "   " }
            "not-an-app" { "LaunchOptions" "XR_RUNTIME_JSON=/x.json %command%" }
            "10" { "launchoptions" "XR_LOADER_DEBUG=all %command%" }
        }
    } } }
}
"Other" { "Software" { "Valve" { "Steam" { "apps" { "5" { "LaunchOptions" "x" } } } } } }
)");
    // Two entries are expected, 620 and then 10, kept in the order they appear in the file. They
    // are not sorted by number.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].appId, "620");
    EXPECT_EQ(found[0].options, "tolvanectl run \"Virtual Desktop\" -- %command%");
    EXPECT_EQ(found[1].appId, "10");
}

// Damaged or hostile text never throws. The reader returns the complete app entries read before
// the point where the text breaks, or none at all.
TEST(SteamFiles, HostileTextGivesWhatWasReadOrNothing) {
    const std::string opening = R"("UserLocalConfigStore" { "Software" { "Valve" { "Steam" { "apps" { "1" { "LaunchOptions" "a" })";
    const struct {
        std::string text;
        size_t apps;
    } cases[] = {
        {"", 0},
        {std::string(100000, '{'), 0},
        {opening, 1},                              // unclosed blocks: what came before stays
        {opening + std::string(5000, '{'), 1},     // nested past the reader's depth
        {opening + " \"2\" { \"LaunchOptions\" \"unclosed", 1},
        {std::string("\"UserLocalConfigStore\" \"flat\""), 0},
        {std::string("\0\0\xff\xfe", 4), 0},
    };
    // substr(0, 80) keeps the failure message short when a case holds thousands of braces.
    for (const auto& c : cases) EXPECT_EQ(LaunchOptionsOf(c.text).size(), c.apps) << c.text.substr(0, 80);
}

// name and installdir are read from the AppState block. Truncated text, or text nested too deep,
// leaves both fields empty instead of failing.
TEST(SteamFiles, AppManifestNameAndFolder) {
    const AppManifest manifest =
        ReadAppManifest("\"AppState\"\n{\n\t\"appid\"\t\t\"620\"\n\t\"name\"\t\t\"Portal 2\"\n\t\"installdir\"\t\t\"Portal 2\"\n}\n");
    EXPECT_EQ(manifest.name, "Portal 2");
    EXPECT_EQ(manifest.installDir, "Portal 2");
    EXPECT_EQ(ReadAppManifest("\"AppState\" {").name, "");
    EXPECT_EQ(ReadAppManifest(std::string(1000, '{')).installDir, "");
}

// Lines starting with '#' are skipped. Spaces around the name, the '=' and the value are trimmed,
// and surrounding double quotes are removed. When a name is set twice, the last line wins.
TEST(SteamFiles, EnvironmentDLinesAsSystemdReadsThem) {
    const std::string_view text = "# a comment\nPRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=0\n"
                                  "  PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES = \"1\"  \nOTHER=2\n";
    EXPECT_EQ(EnvironmentDValue(text, "PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES"), "1") << "the last one wins";
    EXPECT_EQ(EnvironmentDValue(text, "PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS"), std::nullopt);
    // A line commented out with '#' does not count, even when the name follows the '#' with no
    // space.
    EXPECT_EQ(EnvironmentDValue("#PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS=1", "PRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS"),
              std::nullopt);
}

// Only the filesystems key of the [Context] section counts. Entries are split on ';' and may carry
// a ":ro" suffix. "home" grants the folder too. A later "!" entry for the same folder withdraws
// the grant. A different base folder such as xdg-data does not grant it.
TEST(SteamFiles, FlatpakOverrideGrantsTheOpenXrFolder) {
    const struct {
        const char* text;
        bool grants;
    } cases[] = {
        {"[Context]\nfilesystems=xdg-config/openxr:ro;\n", true},
        {"[Context]\nfilesystems=xdg-config/openxr\n", true},
        {"[Context]\nfilesystems=/media;home;\n", true},
        {"[Context]\nfilesystems=xdg-config/openxr:ro;!xdg-config/openxr;\n", false},
        {"[Context]\nfilesystems=xdg-data/openxr:ro;\n", false},
        {"[Environment]\nfilesystems=xdg-config/openxr:ro;\n", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(OverrideGrantsOpenXr(c.text), c.grants) << c.text;
}

}  // namespace
