// Launch options as Steam hands them to the shell (Linux) or to a Windows command line.

#include <gtest/gtest.h>

#include "catalogue/steam/launch_options.hpp"

namespace {

using Settings = std::vector<EnvironmentSetting>;

struct ShellCase {
    const char* text;
    Settings variables;
    bool hasCommand;
    bool mangled;
    std::optional<std::string> runtime;  // of tolvanectl run, when it stands there
    std::vector<std::string> ignored;
    bool touches;
    const char* problem = "";
};

const ShellCase shellCases[] = {
    {"-novid -windowed", {}, false, false, std::nullopt, {}, false},
    {"%command%", {}, true, false, std::nullopt, {}, false},
    {"XR_RUNTIME_JSON=/opt/vd/openxr.json %command%", {{"XR_RUNTIME_JSON", "/opt/vd/openxr.json"}}, true, false, std::nullopt, {}, true},
    {"XR_RUNTIME_JSON='/opt/my vd/openxr.json' %command% -vr", {{"XR_RUNTIME_JSON", "/opt/my vd/openxr.json"}}, true, false,
     std::nullopt, {}, true},
    {"XR_RUNTIME_JSON=\"/opt/a \\\"b\\\"/x.json\" DXVK_HUD=1 %command%",
     {{"XR_RUNTIME_JSON", "/opt/a \"b\"/x.json"}, {"DXVK_HUD", "1"}}, true, false, std::nullopt, {}, true},
    {"XR_RUNTIME_JSON=/a.json", {{"XR_RUNTIME_JSON", "/a.json"}}, false, false, std::nullopt, {"XR_RUNTIME_JSON"}, true},
    {"gamemoderun %command% XR_ENABLE_API_LAYERS=XR_APILAYER_x", {}, true, false, std::nullopt, {"XR_ENABLE_API_LAYERS"}, true},
    {"env XR_LOADER_DEBUG=all %command%", {{"XR_LOADER_DEBUG", "all"}}, true, false, std::nullopt, {}, true},
    {"tolvanectl run \"Virtual Desktop\" -- %command%", {}, true, false, "Virtual Desktop", {}, true},
    {"PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1 /usr/bin/tolvanectl run --layer XR_APILAYER_fps Monado -- %command% -vr",
     {{"PRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES", "1"}}, true, false, "Monado", {}, true},
    {"echo hi; XR_RUNTIME_JSON=/b.json %command%", {{"XR_RUNTIME_JSON", "/b.json"}}, true, false, std::nullopt, {}, true},
    {"XR_RUNTIME_JSON=/b.json echo hi; %command%", {}, true, false, std::nullopt, {}, false},
    {"XR_RUNTIME_JSON=/b.json \"%command%\"", {{"XR_RUNTIME_JSON", "/b.json"}}, false, true, std::nullopt, {}, true},
    {"XR_RUNTIME_JSON=/b.json x%command%", {{"XR_RUNTIME_JSON", "/b.json"}}, false, true, std::nullopt, {}, true},
    {"'XR_RUNTIME_JSON=/b.json' %command%", {}, true, false, std::nullopt, {}, false},
    {"XR_RUNTIME_JSON='/b.json %command%", {}, false, false, std::nullopt, {}, false, "an unclosed single quote"},
    {"%command% # XR_RUNTIME_JSON=/c.json", {}, true, false, std::nullopt, {}, false},
};

// Each row is parsed with shell rules, and every field of the result is compared. SCOPED_TRACE
// names the failing option text, so one loop can report many rows apart.
TEST(LaunchOptions, ShellWordsAsSteamPassesThem) {
    for (const ShellCase& c : shellCases) {
        SCOPED_TRACE(c.text);
        // Shell syntax is what Steam uses on Linux. LaunchSyntax::Windows is tested separately
        // below, because its backslashes and quotes behave differently.
        const LaunchOptions options = ParseLaunchOptions(c.text, LaunchSyntax::Shell);
        // The parsed result keeps the option text exactly as written, so findings can quote the
        // option back to the user unchanged.
        EXPECT_EQ(options.text, c.text);
        EXPECT_EQ(options.variables, c.variables);
        EXPECT_EQ(options.hasCommand, c.hasCommand);
        EXPECT_EQ(options.commandMangled, c.mangled);
        // A row with no tolvanectl run in its text must give no run at all, so std::nullopt stands
        // in for the runtime.
        EXPECT_EQ(options.run ? options.run->runtime : std::nullopt, c.runtime);
        EXPECT_EQ(options.ignoredVariables, c.ignored);
        // Ignored names still count as touching OpenXR. The XR_ENABLE_API_LAYERS row after
        // %command% shows this: there are no settings, but TouchesOpenXr is true.
        EXPECT_EQ(TouchesOpenXr(options), c.touches);
        EXPECT_EQ(options.problem, c.problem);
    }
}

// Options of run may come before its operand. --layer takes its value either as the next word or
// after '=', and repeated layers are kept in order. --force is a flag with no value. The first
// operand becomes the runtime, kept as text even when it is a number such as "2".
TEST(LaunchOptions, TolvanectlRunTakesItsOwnOptions) {
    const LaunchOptions options =
        ParseLaunchOptions("tolvanectl run --layer A --layer=B --force 2 -- %command%", LaunchSyntax::Shell);
    // ASSERT stops the test here when no run was found, because the lines that follow dereference
    // options.run.
    ASSERT_TRUE(options.run);
    EXPECT_EQ(options.run->runtime, "2");
    EXPECT_EQ(options.run->layers, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(options.run->force);
    // gameFollows is true because "--" ends run's options and operands before %command%.
    EXPECT_TRUE(options.run->gameFollows);

    const LaunchOptions without = ParseLaunchOptions("tolvanectl run Monado %command%", LaunchSyntax::Shell);
    ASSERT_TRUE(without.run);
    EXPECT_FALSE(without.run->gameFollows) << "without \"--\" run takes %command% for its runtime's company";
}

// In Windows syntax a backslash is kept as a plain character, while double quotes still group
// words. So the spaced path with backslashes becomes one value and loses only its quotes.
TEST(LaunchOptions, WindowsBackslashesStayAndQuotesGroup) {
    const LaunchOptions options = ParseLaunchOptions(
        "XR_RUNTIME_JSON=\"C:\\Program Files\\VD\\openxr.json\" %command%", LaunchSyntax::Windows);
    EXPECT_EQ(options.variables, (Settings{{"XR_RUNTIME_JSON", "C:\\Program Files\\VD\\openxr.json"}}));
    EXPECT_TRUE(options.hasCommand);

    const LaunchOptions run =
        ParseLaunchOptions("\"C:\\Tools\\Tolvane\\tolvanectl.exe\" run Oculus -- %command% -vr", LaunchSyntax::Windows);
    ASSERT_TRUE(run.run);
    // The quoted program path is recorded whole as the run's program. The tolvanectl.exe name is
    // still recognised as tolvanectl run.
    EXPECT_EQ(run.run->program, "C:\\Tools\\Tolvane\\tolvanectl.exe");
    EXPECT_EQ(run.run->runtime, "Oculus");
    EXPECT_TRUE(run.run->gameFollows);
    // An opening double quote with no close is reported as a problem instead of being read to the
    // end of the text.
    EXPECT_EQ(ParseLaunchOptions("\"%command%", LaunchSyntax::Windows).problem, "an unclosed double quote");
}

// The same name is set both before env and after it. VariableOf returns the later value, and
// std::nullopt for a name never set.
TEST(LaunchOptions, LaterSettingOfANameWins) {
    const LaunchOptions options = ParseLaunchOptions("XR_RUNTIME_JSON=/a.json env XR_RUNTIME_JSON=/b.json %command%",
                                                     LaunchSyntax::Shell);
    EXPECT_EQ(VariableOf(options, "XR_RUNTIME_JSON"), "/b.json");
    EXPECT_EQ(VariableOf(options, "XR_API_LAYER_PATH"), std::nullopt);
}

}  // namespace
