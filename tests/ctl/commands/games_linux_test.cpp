// `tolvanectl games` and the doctor's Steam findings on Linux, in scratch homes with Steam's
// folders laid out as Steam lays them out (its own, a second library, Flathub's), under env -i.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "platform/json/reader.hpp"
#include "tests/support/scratch_xdg_linux.hpp"
#include "tests/support/steam_files.hpp"

namespace fs = std::filesystem;

namespace {

// When TOLVANECTL_UNDER_TEST is set and not empty, it replaces the built path, so the same tests
// can run against another binary.
std::string Tolvanectl() {
    const char* other = std::getenv("TOLVANECTL_UNDER_TEST");
    return other != nullptr && *other ? other : TOLVANECTL_PATH;
}

// Steam writes a libraryfolders.vdf listing its own folder and "games2" as a second library.
// Install puts an app manifest into one of the two. Options writes one user's localconfig.vdf. The
// home is held by reference, so the ScratchXdg must outlive this object.
struct Steam {
    // Steam at `folder` (relative to the scratch folder), with a second library.
    Steam(const ScratchXdg& home, std::string folder) : home(home), folder(std::move(folder)) {
        home.Write(this->folder + "/steamapps/libraryfolders.vdf",
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t" + VdfQuoted(home.PathOf(this->folder)) +
                       "\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t" + VdfQuoted(home.PathOf("games2")) + "\n\t}\n}\n");
    }
    void Install(const std::string& appId, const std::string& name, bool secondLibrary = false) const {
        const std::string library = secondLibrary ? "games2" : folder;
        home.Write(library + "/steamapps/appmanifest_" + appId + ".acf", AppManifestAcf(appId, name));
    }
    void Options(const std::string& user, const std::map<std::string, std::string>& options) const {
        home.Write(folder + "/userdata/" + user + "/config/localconfig.vdf", LocalConfigVdf(options));
    }
    const ScratchXdg& home;
    std::string folder;
};

// Three runtimes: Alpha active for this user, Bravo beside it, Plain without the negotiation export.
struct Machine {
    // The "spaced" manifest sits in a folder whose name has a space, and names Bravo's library by
    // its absolute path. This exercises quoted paths in launch options. The constructor makes
    // Alpha active, and expects that to succeed.
    Machine() {
        home.CopyFake("alpha", "data1/openxr/1/libalpha.so");
        alpha = home.WriteManifest("data1/openxr/1/alpha.json", "Alpha", "./libalpha.so");
        home.CopyFake("bravo", "data1/openxr/1/libbravo.so");
        bravo = home.WriteManifest("data1/openxr/1/bravo.json", "Bravo", "./libbravo.so");
        spaced = home.WriteManifest("vr stuff/bravo 2.json", "Bravo Two", home.PathOf("data1/openxr/1/libbravo.so"));
        home.CopyFake("plain", "data1/openxr/1/libplain.so");
        home.WriteManifest("data1/openxr/1/plain.json", "Plain", "./libplain.so");
        EXPECT_EQ(Ctl({"set", "alpha"}).exitCode, 0);
    }
    ProgramRun Ctl(const std::vector<std::string>& arguments) const { return home.Run(Tolvanectl(), arguments); }

    ScratchXdg home;
    std::string alpha, bravo, spaced;
};

TEST(GamesLinux, EachGameGetsWhatItsLaunchOptionsSay) {
    Machine machine;
    // The install is placed where Steam keeps its own folder inside the scratch home.
    const Steam steam(machine.home, "home/.local/share/Steam");
    const std::vector<ExpectedGame> cases = {
        {"100", "-novid -windowed", false, std::nullopt, false, {}},
        {"101", "tolvanectl run Bravo -- %command%", true, machine.bravo, true, {"game-other-runtime"}},
        {"102", "tolvanectl run Charlie -- %command% -vr", true, std::nullopt, false, {"game-run-no-such-runtime"}},
        {"103", "tolvanectl run plain -- %command%", true, std::nullopt, false, {"game-run-not-usable"}},
        {"104", "XR_RUNTIME_JSON=/nowhere/runtime.json %command%", true, "/nowhere/runtime.json", false, {"game-runtime-fails"}},
        {"105", "XR_ENABLE_API_LAYERS=XR_APILAYER_nope %command%", true, machine.alpha, true, {"game-layers-fail"}},
        {"106", "XR_RUNTIME_JSON='" + machine.spaced + "' gamemoderun %command% -vr", true, machine.spaced, true,
         {"game-other-runtime"}},
        {"107", "XR_RUNTIME_JSON=" + machine.bravo + " \"%command%\"", true, std::nullopt, false, {"game-command-mangled"}},
        {"108", "XR_RUNTIME_JSON=" + machine.bravo, true, machine.alpha, true, {"game-options-no-command"}},
        {"109", "XR_LOADER_DEBUG=all %command%", true, machine.alpha, true, {}},
        {"110", "XR_RUNTIME_JSON='" + machine.bravo + " %command%", true, std::nullopt, false, {"game-options-unparsable"}},
    };
    std::map<std::string, std::string> options;
    for (const ExpectedGame& c : cases) {
        // Only app 101 goes into the second library, so the test shows that both libraries are
        // searched for manifests.
        steam.Install(c.appId, std::string("Game ") + c.appId, c.appId == std::string("101"));
        options[c.appId] = c.options;
    }
    // App 999 has options but no manifest, so it is not installed and must not be listed.
    options["999"] = "tolvanectl run Bravo -- %command%";  // not installed: no game
    steam.Options("11111111", options);
    // Index 0 selects Alpha, the runtime already active for the machine. This gives user
    // 22222222's copy of app 101 a runtime with no findings.
    steam.Options("22222222", {{"101", "tolvanectl run 0 -- %command%"}});  // index 0: Alpha, the machine's own

    const ProgramRun run = machine.Ctl({"games", "--json"});
    // At least one game finding is an error, so games exits with six even though the machine's own
    // runtime loads.
    EXPECT_EQ(run.exitCode, 6) << run.err << "errors among the games' findings";
    const std::optional<JsonValue> document = ReadJson(run.out);
    ASSERT_TRUE(document) << run.out;
    EXPECT_EQ(document->Find("schema")->IntegerDigits(), "1");
    const size_t listed = ExpectGames(*document, "11111111", cases);
    const JsonValue* other = GameOf(*document, "101", "22222222");
    ASSERT_NE(other, nullptr) << "every user's options";
    EXPECT_EQ(other->Find("runtime")->StringValue(), machine.alpha);
    EXPECT_TRUE(FindingIds(*other->Find("findings")).empty()) << "the machine's own runtime is nothing to report";
    // The list holds one extra entry beyond the first user's games: the second user's 101. Game
    // 100 touches no OpenXR, and 999 has no manifest, so neither is listed.
    EXPECT_EQ(document->Find("games")->ArrayElements().size(), listed + 1) << "only games that touch OpenXR, once each";

    // The doctor names the failing games among its findings, with the option and the fix.
    const ProgramRun doctor = machine.Ctl({"doctor", "--json"});
    EXPECT_EQ(doctor.exitCode, 6);
    const std::optional<JsonValue> report = ReadJson(doctor.out);
    ASSERT_TRUE(report) << doctor.out;
    // The Steam and game findings appear among the findings of the first view.
    const std::vector<std::string> ids = FindingIds(*report->Find("views")->ArrayElements()[0].Find("findings"));
    for (const char* id : {"game-run-no-such-runtime", "game-run-not-usable", "game-runtime-fails", "game-layers-fail",
                           "game-other-runtime", "steam-container-runtimes-not-imported"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << "\n" << doctor.out;
    // Game errors do not change whether the machine's own active runtime loads.
    EXPECT_TRUE(report->Find("views")->ArrayElements()[0].Find("activeRuntimeLoads")->BooleanValue())
        << "the machine itself is fine";
    const ProgramRun text = machine.Ctl({"doctor"});
    // The text names each game with its name, app id and user, and quotes the option exactly as
    // written so the user can find it.
    EXPECT_NE(text.out.find("Steam game \"Game 102\" (102, user 11111111)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("tolvanectl run Charlie -- %command% -vr"), std::string::npos) << "the option as written";
    // The text form of games exits with six too, the same as the JSON form.
    EXPECT_EQ(machine.Ctl({"games"}).exitCode, 6);
}

// With no Steam folders present, games prints an empty list and exits with zero, and the doctor
// reports no finding that starts with "steam-". games accepts no --arch, so passing it is a usage
// error with code two.
TEST(GamesLinux, NoSteamNoGamesAndNoSteamFindings) {
    Machine machine;
    const ProgramRun run = machine.Ctl({"games", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\n  \"schema\": 1,\n  \"games\": []\n}\n");
    const ProgramRun doctor = machine.Ctl({"doctor"});
    EXPECT_EQ(doctor.out.find("steam-"), std::string::npos) << doctor.out;
    EXPECT_EQ(machine.Ctl({"games", "--arch", "x64"}).exitCode, 2);
}

TEST(GamesLinux, ContainerFactsWhereTheMachineShowsThem) {
    Machine machine;
    // Steam is laid out in the sandboxed app folder that its Flatpak packaging uses, so the
    // container findings apply.
    const Steam flathub(machine.home, "home/.var/app/com.valvesoftware.Steam/.local/share/Steam");
    flathub.Install("620", "Portal 2");
    flathub.Options("11111111", {{"620", "XR_ENABLE_API_LAYERS=XR_APILAYER_nope %command%"}});
    // When the doctor's output does not parse as JSON, the lambda gives an empty list, so the
    // checks that follow fail rather than crash.
    const auto ids = [&] {
        const std::optional<JsonValue> report = ReadJson(machine.Ctl({"doctor", "--json"}).out);
        return report ? FindingIds(*report->Find("views")->ArrayElements()[0].Find("findings")) : std::vector<std::string>{};
    };
    const auto has = [](const std::vector<std::string>& found, const char* id) {
        return std::find(found.begin(), found.end(), id) != found.end();
    };
    std::vector<std::string> found = ids();
    EXPECT_TRUE(has(found, "steam-flatpak-no-openxr-override"));
    EXPECT_TRUE(has(found, "steam-container-runtimes-not-imported"));
    EXPECT_TRUE(has(found, "steam-container-layers-not-imported"));
    EXPECT_FALSE(has(found, "steam-container-system-active")) << "the user's own file is active";
    EXPECT_FALSE(has(found, "steam-container-vendor-fields"));

    // The override grants the OpenXR config folder read-only, and the environment.d file turns on
    // both imports (the second value is quoted). After writing them, the three findings about them
    // go away. The game's own layer error stays.
    machine.home.Write("home/.local/share/flatpak/overrides/com.valvesoftware.Steam",
                       "[Context]\nfilesystems=xdg-config/openxr:ro;\n");
    machine.home.Write("home/.config/environment.d/60-openxr.conf",
                       "# Steam's container\nPRESSURE_VESSEL_IMPORT_OPENXR_1_RUNTIMES=1\nPRESSURE_VESSEL_IMPORT_OPENXR_1_LAYERS=\"1\"\n");
    found = ids();
    EXPECT_FALSE(has(found, "steam-flatpak-no-openxr-override"));
    EXPECT_FALSE(has(found, "steam-container-runtimes-not-imported"));
    EXPECT_FALSE(has(found, "steam-container-layers-not-imported"));
    EXPECT_TRUE(has(found, "game-layers-fail")) << "the game's own fault stays";

    // Only the system's folders make a runtime active: the container does not see it.
    fs::remove(machine.home.PathOf("home/.config/openxr/1/active_runtime.json"));
    fs::remove(machine.home.PathOf("home/.config/openxr/1/active_runtime.x86_64.json"));
    // Both of the user's active-runtime files were removed above, so only the system-wide setting
    // makes Alpha active. That produces steam-container-system-active.
    ASSERT_EQ(machine.Ctl({"set", "alpha", "--system"}).exitCode, 0);
    EXPECT_TRUE(has(ids(), "steam-container-system-active"));

    // A runtime whose manifest carries an extra VENDOR_ field is made active for the user. That
    // raises the vendor-fields finding, and because the user's file is active again, the
    // system-active finding goes away.
    machine.home.CopyFake("alpha", "data1/openxr/1/libvendor.so");
    machine.home.Write("data1/openxr/1/vendor.json", R"({"file_format_version": "1.0.0", "runtime": {"name": "Vendor",
        "library_path": "./libvendor.so", "VENDOR_tracking": {"mode": 2}}})");
    ASSERT_EQ(machine.Ctl({"set", "vendor"}).exitCode, 0);
    found = ids();
    EXPECT_TRUE(has(found, "steam-container-vendor-fields"));
    EXPECT_FALSE(has(found, "steam-container-system-active")) << "the user's file again";
}

TEST(GamesLinux, HostileSteamFilesAreReadInPartOrNotAtAll) {
    Machine machine;
    const Steam steam(machine.home, "home/.local/share/Steam");
    steam.Install("101", "Deep");
    steam.Install("102", "Good");
    // A block nested past the reader's depth, an unclosed one, a file past the size limit.
    std::string deep = LocalConfigVdf({{"102", "tolvanectl run Bravo -- %command%"}});
    // The thousand braces are inserted just before the last two characters, so the entry for 102
    // is read before the nesting grows too deep.
    deep.insert(deep.size() - 2, std::string(1000, '{'));
    steam.Options("11111111", {{"101", "tolvanectl run Bravo -- %command%"}});
    machine.home.Write("home/.local/share/Steam/userdata/22222222/config/localconfig.vdf", deep);
    machine.home.Write("home/.local/share/Steam/userdata/33333333/config/localconfig.vdf",
                       LocalConfigVdf({{"102", "tolvanectl run Bravo -- %command%"}}).substr(0, 200));
    machine.home.Write("home/.local/share/Steam/userdata/44444444/config/localconfig.vdf",
                       LocalConfigVdf({{"102", "tolvanectl run Bravo -- %command%"}}) + std::string(17u << 20, ' '));
    machine.home.Write("home/.local/share/Steam/steamapps/appmanifest_103.acf", std::string(300, '{'));
    const ProgramRun run = machine.Ctl({"games", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::optional<JsonValue> document = ReadJson(run.out);
    ASSERT_TRUE(document) << run.out;
    EXPECT_NE(GameOf(*document, "101", "11111111"), nullptr) << run.out;
    EXPECT_NE(GameOf(*document, "102", "22222222"), nullptr) << "what comes before the deep block is read";
    EXPECT_EQ(GameOf(*document, "102", "44444444"), nullptr) << "a file past 16 MiB is not read";
}

}  // namespace
