// `tolvanectl games` and the doctor's game findings on Windows, started as processes on the
// prefix's registry: Steam's folder in HKCU\Software\Valve\Steam "SteamPath" as Steam writes it
// (with "/"), its files in a scratch folder, and the runtimes registered in the 64-bit view.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>

#include "platform/json/reader.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/steam_files.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/machine_registry_win.hpp"

namespace {

const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);
constexpr const wchar_t* steamKey = L"Software\\Valve\\Steam";

// Runs tolvanectl with an empty standard input, so no prompt can wait for the user. Standard error
// is kept apart, so the tests can require it to be empty and parse standard output alone as JSON.
ChildResult Ctl(const std::wstring& arguments) {
    ChildOptions options;
    options.input = std::string();
    options.separateError = true;
    return RunChild(L"\"" + ctlPath + L"\" " + arguments, options);
}

// HKCU\Software\Valve\Steam "SteamPath" for the test's length, what was there before put back.
class SteamPathValue {
public:
    // Creates the key when it is missing and keeps any earlier "SteamPath" in before. It then
    // writes the folder with "/" and a lower-case first letter, so "C:\Temp\d\Steam" is written as
    // "c:/Temp/d/Steam".
    explicit SteamPathValue(const std::string& folder) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, steamKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
        wchar_t old[1024];
        DWORD size = sizeof(old);
        // RegQueryValueExW counts in bytes, and the count read back includes the terminating null.
        // The copy made through c_str stops at the first null, so before holds the text alone.
        if (RegQueryValueExW(key, L"SteamPath", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
            before = std::wstring(old, size / sizeof(wchar_t)).c_str();
        std::string written = folder;
        std::replace(written.begin(), written.end(), '\\', '/');  // as Steam writes it
        const std::wstring value = Widen(LowerFirst(written));
        // The length written is in bytes and counts the terminating null as well.
        RegSetValueExW(key, L"SteamPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    // Puts the earlier value back. When there was none, the key itself is deleted.
    ~SteamPathValue() {
        if (before) {
            HKEY key = nullptr;
            RegOpenKeyExW(HKEY_CURRENT_USER, steamKey, 0, KEY_SET_VALUE, &key);
            RegSetValueExW(key, L"SteamPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(before->c_str()),
                           static_cast<DWORD>((before->size() + 1) * sizeof(wchar_t)));
            RegCloseKey(key);
        } else {
            RegDeleteKeyW(HKEY_CURRENT_USER, steamKey);
        }
    }

private:
    // Steam writes the drive letter in lower case.
    static std::string LowerFirst(std::string text) {
        if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
        return text;
    }
    // Empty when the key held no "SteamPath" at construction.
    std::optional<std::wstring> before;
};

// Three runtimes are set up in the 64-bit view: Vendor VR (active), Other VR, and Broken VR built
// on the negotiate_x86 stub. One Steam user gives each of eight games its launch options, and
// another gives game 201 options naming the active runtime.
TEST(TolvanectlGames, EachGameGetsWhatItsLaunchOptionsSay) {
    MachineOpenXrKeys keys{RegistryView::Bits64};
    DoctorFiles files;
    files.CopyStub("negotiate_x64", "vendor/rt.dll");
    const std::string vendor = files.WriteManifest("vendor/vendor.json", "Vendor VR", ".\\rt.dll");
    files.CopyStub("negotiate_x64", "other/rt.dll");
    const std::string other = files.WriteManifest("other/other.json", "Other VR", ".\\rt.dll");
    files.CopyStub("negotiate_x86", "broken/rt.dll");
    const std::string broken = files.WriteManifest("broken/broken.json", "Broken VR", ".\\rt.dll");
    // Runtimes registered earlier are removed first, so the three below are the only ones the
    // command sees.
    keys.RemoveKeys();
    for (const std::string& manifest : {vendor, other, broken}) keys.Register(manifest);
    keys.SetActive(vendor);

    const std::string steam = files.Path("Steam");
    const SteamPathValue steamPath(steam);
    // Each case starts with an app id and its launch options and ends with the finding ids that
    // game should get. Plain arguments in 200 give none. The others name a different, gone,
    // unusable or missing runtime, layers that fail, a quoted %command%, or no %command% at all.
    const std::vector<ExpectedGame> cases = {
        {"200", "-novid", false, std::nullopt, false, {}},
        {"201", "tolvanectl run \"Other VR\" -- %command%", true, other, true, {"game-other-runtime"}},
        {"202", "C:\\Tools\\Tolvane\\tolvanectl.exe run \"Gone VR\" -- %command%", true, std::nullopt, false,
         {"game-run-no-such-runtime"}},
        {"203", "tolvanectl run broken -- %command%", true, std::nullopt, false, {"game-run-not-usable"}},
        {"204", "XR_RUNTIME_JSON=C:\\nowhere\\runtime.json %command% -vr", true, "C:\\nowhere\\runtime.json", false,
         {"game-runtime-fails"}},
        {"205", "XR_ENABLE_API_LAYERS=XR_APILAYER_nope %command%", true, vendor, true, {"game-layers-fail"}},
        {"206", "XR_RUNTIME_JSON=\"" + other + "\" \"%command%\"", true, std::nullopt, false, {"game-command-mangled"}},
        {"207", "XR_RUNTIME_JSON=\"" + other + "\"", true, vendor, true, {"game-options-no-command"}},
    };
    // Maps app id to launch options, written as user 11111111's localconfig.vdf once each game's
    // appmanifest is in steamapps.
    std::map<std::string, std::string> options;
    for (const auto& c : cases) {
        files.Write("Steam/steamapps/appmanifest_" + std::string(c.appId) + ".acf",
                    AppManifestAcf(c.appId, std::string("Game ") + c.appId));
        options[c.appId] = c.options;
    }
    files.Write("Steam/userdata/11111111/config/localconfig.vdf", LocalConfigVdf(options));
    // The second user points game 201 at Vendor VR, the active runtime, which must give no
    // findings. The first user's options for 201 still give game-other-runtime.
    files.Write("Steam/userdata/22222222/config/localconfig.vdf", LocalConfigVdf({{"201", "XR_RUNTIME_JSON=" + vendor + " %command%"}}));

    const ChildResult run = Ctl(L"games --json");
    ASSERT_TRUE(run.finished);
    // Exit code 6 here, where games have findings; the test without Steam expects 0.
    EXPECT_EQ(run.exitCode, 6u) << run.output << run.error;
    EXPECT_EQ(run.error, "");
    const std::optional<JsonValue> document = ReadJson(run.output);
    ASSERT_TRUE(document) << run.output;
    EXPECT_EQ(document->Find("schema")->IntegerDigits(), "1");
    ExpectGames(*document, "11111111", cases);
    const JsonValue* second = GameOf(*document, "201", "22222222");
    ASSERT_NE(second, nullptr) << "every user's options";
    EXPECT_TRUE(FindingIds(*second->Find("findings")).empty()) << "the machine's own runtime is nothing to report";

    // The doctor gathers the game findings into its own list, and five of the ids must appear
    // there.
    const ChildResult doctor = Ctl(L"doctor --arch x64 --json");
    EXPECT_EQ(doctor.exitCode, 6u);
    const std::optional<JsonValue> report = ReadJson(doctor.output);
    ASSERT_TRUE(report) << doctor.output;
    // The first view reports that the active runtime loads, so the game findings checked below
    // stand beside a working active runtime.
    EXPECT_TRUE(report->Find("views")->ArrayElements()[0].Find("activeRuntimeLoads")->BooleanValue());
    const std::vector<std::string> ids = FindingIds(*report->Find("findings"));
    for (const char* id : {"game-run-no-such-runtime", "game-run-not-usable", "game-runtime-fails", "game-layers-fail",
                           "game-other-runtime"})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << "\n" << doctor.output;
    // With --arch x86, no id starting with "game-" appears anywhere in the output.
    EXPECT_EQ(Ctl(L"doctor --arch x86").output.find("game-"), std::string::npos) << "games are judged for x64";
    // Leaves the 64-bit view without the three registrations.
    keys.RemoveKeys();
}

TEST(TolvanectlGames, NoSteamNoGames) {
    MachineOpenXrKeys keys{RegistryView::Bits64};
    DoctorFiles files;
    // SteamPath names a folder that is never created, so there is no Steam to read: the result is
    // no games and exit code 0.
    const SteamPathValue steamPath(files.Path("NoSteamHere"));
    const ChildResult run = Ctl(L"games --json");
    EXPECT_EQ(run.exitCode, 0u) << run.error;
    const std::optional<JsonValue> document = ReadJson(run.output);
    ASSERT_TRUE(document) << run.output;
    EXPECT_TRUE(document->Find("games")->ArrayElements().empty()) << run.output;
}

}  // namespace
