// tolvanectl run started as a process, on the prefix's real registry, starting the real test
// programs that report what they were given: the environment, the arguments with the quoting
// table, the working folder, the exit code, Ctrl+C, the console, the warnings, and what is
// refused before anything starts.

#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <memory>

#include "platform/base/windows_command_line.hpp"
#include "platform/os/integrity_level_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/environment_variable_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

// The tolvanectl executable as a Windows path in UTF-8, so it can be joined with the std::string
// arguments that WindowsCommandLine quotes.
const std::string ctlPath = Narrow(WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH));
// Three builds of the report program. Later tests expect a requireAdministrator warning for the
// window one and a highestAvailable warning for the x86 one, and expect the x86 one never to start
// on this machine.
const std::string consoleProgram = TestProgramPath("report_console_x64.exe");
const std::string windowProgram = TestProgramPath("report_window_x64.exe");
const std::string x86Program = TestProgramPath("report_console_x86.exe");

// Turns each pair of hex digits into one byte, so the report can carry newlines, quotes and UTF-8
// inside one line. An odd last digit is dropped: "41a" gives "A". A pair whose first digit is not
// hex makes std::stoi throw, which fails the test.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// What report_child wrote: its arguments, environment, folder and console.
struct Report {
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;  // by name as written
    std::string folder;
    bool console = false;
    std::vector<std::string> lines;  // the others, as written

    // Splits the output on '\n' and sorts each line by its prefix. Values arrive in hex, so a
    // value may itself hold newlines or '='. A last line without '\n' is still read, and empty
    // output gives an empty report.
    explicit Report(const std::string& output) {
        size_t begin = 0;
        while (begin < output.size()) {
            size_t end = output.find('\n', begin);
            if (end == std::string::npos) end = output.size();
            const std::string line = output.substr(begin, end - begin);
            // When no '\n' was found, end is the output's size, so begin passes it and the loop
            // stops.
            begin = end + 1;
            if (line.rfind("arg ", 0) == 0) {
                arguments.push_back(FromHex(line.substr(4)));
            } else if (line.rfind("env ", 0) == 0) {
                const std::string entry = FromHex(line.substr(4));
                const size_t equals = entry.find('=', 1);  // "=C:=C:\\dir" names a drive's folder
                // An entry with no '=' after its first character is kept, with its whole text as
                // the name and an empty value.
                environment[entry.substr(0, equals)] = equals == std::string::npos ? "" : entry.substr(equals + 1);
            } else if (line.rfind("cwd ", 0) == 0) {
                folder = FromHex(line.substr(4));
            } else if (line == "console yes" || line == "console no") {
                console = line == "console yes";
            } else {
                lines.push_back(line);
            }
        }
    }
};

// The test's own environment, parsed by the same '=' rule Report uses, so the two maps compare
// entry for entry. The child is expected to see exactly this, plus XR_RUNTIME_JSON.
std::map<std::string, std::string> OwnEnvironment() {
    std::map<std::string, std::string> environment;
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a list of NUL-terminated strings that ends with an empty one. Each step skips
    // one string and its NUL.
    for (const wchar_t* entry = block; *entry != L'\0'; entry += lstrlenW(entry) + 1) {
        const std::string text = Narrow(entry);
        const size_t equals = text.find('=', 1);
        environment[text.substr(0, equals)] = equals == std::string::npos ? "" : text.substr(equals + 1);
    }
    FreeEnvironmentStringsW(block);
    return environment;
}

class RunTest : public testing::Test {
protected:
    // In the 64-bit view: Alpha (active), Bravo in a folder whose name holds a space, and gone,
    // whose manifest is never written. Delta is only in the 32-bit view. Alpha is active so that
    // running Bravo can be seen not to change the machine's choice.
    void SetUp() override {
        alpha64 = WriteLoadableRuntime(dir, "x64/alpha/alpha", "Alpha");
        bravo64 = WriteLoadableRuntime(dir, "x64 runtimes/bravo/bravo", "Bravo");
        gone64 = dir.PathOf("x64/gone/gone.json");
        for (const std::string& path : {alpha64, bravo64, gone64}) keys64.Register(path);
        keys64.SetActive(alpha64);
        // Delta is built with the x86 negotiation stub so that it loads in the 32-bit view.
        delta32 = WriteLoadableRuntime(dir, "x86/delta/delta", "Delta", "negotiate_x86");
        keys32.Register(delta32);
        keys32.SetActive(delta32);
    }

    // tolvanectl with `arguments`, then "--" and the program's command line.
    static ChildResult Ctl(const std::string& arguments, const std::vector<std::string>& program = {}) {
        // Empty input keeps the child from waiting on standard input. With standard error kept
        // apart, warnings can be compared exactly while the report stays on standard output.
        ChildOptions options;
        options.input = std::string();
        options.separateError = true;
        // `arguments` goes in as written, so a test that passes a path with spaces quotes it
        // itself.
        std::string line = "\"" + ctlPath + "\" " + arguments;
        // Only the program's part is quoted, element by element, so the program's words never
        // reach tolvanectl's own parser.
        if (!program.empty()) line += " -- " + WindowsCommandLine(program);
        return RunChild(Widen(line), options);
    }

    MachineOpenXrKeys keys64{RegistryView::Bits64};
    MachineOpenXrKeys keys32{RegistryView::Bits32};
    TempDir dir;
    std::string alpha64, bravo64, gone64, delta32;
};

TEST_F(RunTest, TheProgramGetsTheRuntimeAndEverythingElseAsItWas) {
    const ScopedVariable layers("XR_ENABLE_API_LAYERS", "XR_APILAYER_user");  // left alone without --layer
    const ChildResult result = Ctl("run bravo", {consoleProgram, "one"});
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << result.error;
    const Report report(result.output);
    EXPECT_EQ(report.arguments, (std::vector<std::string>{consoleProgram, "one"}));

    // Everything else must pass through untouched, including the XR_ENABLE_API_LAYERS set above;
    // only XR_RUNTIME_JSON is added.
    std::map<std::string, std::string> expected = OwnEnvironment();
    expected["XR_RUNTIME_JSON"] = bravo64;
    EXPECT_EQ(report.environment, expected);
    char folder[MAX_PATH];
    // The child should start in the folder that tolvanectl inherited from the test.
    GetCurrentDirectoryA(MAX_PATH, folder);
    EXPECT_EQ(report.folder, folder);
    EXPECT_EQ(keys64.ActiveText(), alpha64) << "the machine's choice stays";
    EXPECT_EQ(keys32.ActiveText(), delta32);
}

TEST_F(RunTest, ArgumentsArriveExactlyAsGiven) {
    // Empty strings, trailing backslashes before the closing quote, inner quotes, tabs, non-ASCII
    // text and words that look like tolvanectl's own options all have to arrive unchanged after
    // "--".
    const std::vector<std::string> arguments = {
        "", "two words", "say \"hi\"", "\"", "C:\\Program Files\\", "C:\\dir\\", "back\\\"slash", "two\\\\\"x",
        "end \\\\", "tab\there", "Жук Ωmega Ærø", "日本語", "%PATH%", "--layer", "--", "-h", "/?",
    };
    // Both subsystems are checked, since a windowed program may parse its command line through a
    // different path.
    for (const std::string& program : {consoleProgram, windowProgram}) {
        std::vector<std::string> line = {program};
        line.insert(line.end(), arguments.begin(), arguments.end());
        const ChildResult result = Ctl("run bravo", line);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u) << result.error;
        EXPECT_EQ(Report(result.output).arguments, line) << program;
    }
}

TEST_F(RunTest, TheExitCodeIsTheProgramsOwn) {
    // A negative code is compared as its 32-bit unsigned pattern, which is the form the exit code
    // is returned in.
    for (const char* code : {"0", "1", "3", "42", "255", "-1073741819"}) {
        // The report program reads this variable and exits with it. It reaches the program only
        // because tolvanectl passes the environment on.
        const ScopedVariable exit("REPORT_CHILD_EXIT", code);
        const ChildResult result = Ctl("run bravo", {consoleProgram});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, static_cast<DWORD>(std::stoll(code))) << code;
    }
}

// Every process under Wine runs elevated, and so does the program tolvanectl starts; a program
// whose manifest asks for administrator rights is named for that too.
TEST_F(RunTest, WarnsWhenTheLoaderWillIgnoreTheVariable) {
    // Whether the test itself runs above medium integrity decides whether every case also expects
    // the elevation warning.
    const bool elevated = RunsAboveMediumIntegrity();
    const struct {
        std::string program;
        std::vector<std::string> reasons;
    } cases[] = {
        {consoleProgram, {}},
        {windowProgram, {windowProgram + " asks to run as administrator (requireAdministrator in its manifest)"}},
    };
    for (const auto& c : cases) {
        const ChildResult result = Ctl("run bravo", {c.program});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u) << result.error;
        std::vector<std::string> reasons = c.reasons;
        // The elevation reason comes before the manifest's. Each reason makes one line with the
        // same tail, ending in CRLF.
        if (elevated) reasons.insert(reasons.begin(), "tolvanectl runs elevated, and " + c.program + " will too");
        std::string expected;
        for (const std::string& reason : reasons) {
            expected += "tolvanectl: warning: " + reason +
                        ": the OpenXR loader ignores XR_RUNTIME_JSON in elevated programs, so it gets the active "
                        "runtime, not the one asked for (its layers still apply)\r\n";
        }
        EXPECT_EQ(result.error, expected);
        EXPECT_EQ(Report(result.output).environment["XR_RUNTIME_JSON"], bravo64) << "started all the same";
    }
}

TEST_F(RunTest, TheProgramsMachineChoosesTheView) {
    // Delta is registered for 32-bit programs only: found for the x86 program, not for the x64
    // one unless --arch says so. The x86 program cannot run on this machine, so for it the
    // warning about its manifest, written once the runtime is chosen, shows the choice was made.
    const struct {
        std::string arguments;
        std::string program;
        // nullopt where the program cannot start, so tolvanectl's exit code is not checked.
        std::optional<DWORD> code;
        const char* said;
    } cases[] = {
        {"run delta", consoleProgram, 3, "no runtime in the x64 view is called \"delta\""},
        {"run delta --arch x86", consoleProgram, 0, ""},
        {"run delta", x86Program, std::nullopt, "(highestAvailable in its manifest)"},
        {"run bravo", x86Program, 3, "no runtime in the x86 view is called \"bravo\""},
        {"run bravo --arch x64", x86Program, std::nullopt, "(highestAvailable in its manifest)"},
    };
    for (const auto& c : cases) {
        const ChildResult result = Ctl(c.arguments, {c.program});
        ASSERT_TRUE(result.finished);
        if (c.code) {
            EXPECT_EQ(result.exitCode, *c.code) << c.arguments << "\n" << result.error;
        }
        // For the case whose text is "", find returns 0 and this check always passes.
        EXPECT_NE(result.error.find(c.said), std::string::npos) << c.arguments << "\n" << result.error;
        // An optional compares equal to 0 only when it holds 0, so nullopt cases skip this check.
        // Only the --arch x86 run of the x64 program reaches it, and it must get the 32-bit Delta.
        if (c.code == 0) {
            EXPECT_EQ(Report(result.output).environment["XR_RUNTIME_JSON"], delta32);
        }
    }
}

TEST_F(RunTest, RefusesBeforeStartingAnything) {
    keys64.Register(WriteRuntime(dir, "x64/bare/bare", "Reject"));  // a bare library name the loader does not find
    const struct {
        std::string arguments;
        std::vector<std::string> program;
        DWORD code;
        const char* said;
    } cases[] = {
        {"run pico", {consoleProgram}, 3, "tolvanectl: no runtime in the x64 view is called \"pico\""},
        {"run \"" + gone64 + "\"", {consoleProgram}, 5, "is not usable"},
        {"run reject", {consoleProgram}, 5, "\"Reject\" in the x64 view is not usable: the OpenXR loader would not load it"},
        {"run bravo", {}, 2, "run needs <runtime>"},
        {"run bravo " + consoleProgram, {}, 2, "run needs <runtime>, then '--'"},
        {"run", {}, 2, "run needs <runtime>"},
        {"run bravo --arch both", {consoleProgram}, 2, "run takes --arch x64 or x86, not both"},
        {"run bravo", {"no-such-program.exe"}, 1, "tolvanectl: cannot find the program \"no-such-program.exe\""},
        {"run bravo --layer XR_APILAYER_none", {consoleProgram}, 3,
         "tolvanectl: no explicit API layer in the x64 view is called \"XR_APILAYER_none\"; none is installed"},
    };
    for (const auto& c : cases) {
        const ChildResult result = Ctl(c.arguments, c.program);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.code) << c.arguments << "\n" << result.error;
        EXPECT_NE(result.error.find(c.said), std::string::npos) << c.arguments << "\n" << result.error;
        // The report program writes on every start, so empty output proves that nothing was
        // started.
        EXPECT_EQ(result.output, "") << c.arguments << ": nothing started";
    }
    // --force overrides "not usable" for the manifest that was never written, and the program then
    // gets that path as it was given.
    const ChildResult forced = Ctl("run \"" + gone64 + "\" --force", {consoleProgram});
    EXPECT_EQ(forced.exitCode, 0u) << forced.error;
    EXPECT_EQ(Report(forced.output).environment["XR_RUNTIME_JSON"], gone64);
}

// Explicit layers registered as the loader reads them: a layer's name must be one of them, and
// it goes after the user's own in XR_ENABLE_API_LAYERS.
TEST_F(RunTest, LayersMustBeExplicitLayersTheLoaderFinds) {
    // Writes an empty DLL and a layer manifest whose library_path is relative to the manifest. For
    // example, "layers/fps" gives ".\\fps.dll".
    const auto layerManifest = [&](const std::string& stem, const std::string& name) {
        dir.Write(stem + ".dll", "");
        return dir.Write(stem + ".json", "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": " +
                                             JsonQuoted(name) + ", \"library_path\": \".\\\\" + stem.substr(stem.rfind('/') + 1) +
                                             ".dll\", \"api_version\": \"1.0\", \"implementation_version\": \"1\"}}");
    };
    const std::string fps = layerManifest("layers/fps", "XR_APILAYER_fps");
    const std::string tools = layerManifest("layers/tools", "XR_APILAYER_tools");
    // Has a name but no library_path or versions, so the test expects it to be refused as a layer.
    const std::string broken = dir.Write("layers/broken.json", "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": \"XR_APILAYER_broken\"}}");
    const DWORD zero = 0, one = 1;
    // Values are DWORD data under the manifest's path. The one with 1 ("off") is expected to be
    // refused like the broken one, and the layers with 0 to be accepted.
    for (const auto& [path, data] : {std::pair{fps, zero}, std::pair{tools, zero}, std::pair{broken, zero},
                                     std::pair{layerManifest("layers/off", "XR_APILAYER_off"), one}}) {
        ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Khronos\\OpenXR\\1\\ApiLayers\\Explicit",
                                  Widen(path).c_str(), REG_DWORD, &data, sizeof data),
                  ERROR_SUCCESS);
    }
    const ScopedVariable userLayers("XR_ENABLE_API_LAYERS", "XR_APILAYER_user");
    const ChildResult result = Ctl("run bravo --layer XR_APILAYER_tools --layer XR_APILAYER_fps", {consoleProgram});
    EXPECT_EQ(result.exitCode, 0u) << result.error;
    // The user's own layers come first, then the --layer names in the order given.
    EXPECT_EQ(Report(result.output).environment["XR_ENABLE_API_LAYERS"], "XR_APILAYER_user;XR_APILAYER_tools;XR_APILAYER_fps");

    for (const char* refused : {"XR_APILAYER_off", "XR_APILAYER_broken", "xr_apilayer_fps"}) {
        const ChildResult no = Ctl(std::string("run bravo --layer XR_APILAYER_fps --layer ") + refused, {consoleProgram});
        EXPECT_EQ(no.exitCode, 3u) << refused;
        EXPECT_EQ(no.output, "");
        // The loader compares names exactly: one in other letters is refused, and the right one named.
        const std::string nearest = std::string(refused) == "xr_apilayer_fps" ? " (did you mean \"XR_APILAYER_fps\"?)" : "";
        // The listing after the refusal names only the two usable layers, fps before tools, each
        // with its manifest path.
        EXPECT_NE(no.error.find("tolvanectl: no explicit API layer in the x64 view is called \"" + std::string(refused) +
                                "\"" + nearest + "\r\ntolvanectl: explicit layers in the x64 view:\r\n"
                                "tolvanectl:   XR_APILAYER_fps  " + fps + "\r\n"
                                "tolvanectl:   XR_APILAYER_tools  " + tools + "\r\n"),
                  std::string::npos)
            << no.error;
    }

    // The loader's loop stops at data larger than the value before it (Khronos issue #335): a
    // string that the registry enumerates first hides every layer after it.
    const std::wstring blocker = Widen(dir.PathOf("0-not-a-layer.json"));
    // 10 bytes is "text" in UTF-16 with its NUL: 5 characters of 2 bytes each. The data is a
    // string, not a DWORD, which makes it the blocker.
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Khronos\\OpenXR\\1\\ApiLayers\\Explicit", blocker.c_str(),
                              REG_SZ, L"text", 10),
              ERROR_SUCCESS);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Khronos\\OpenXR\\1\\ApiLayers\\Explicit", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    wchar_t first[1024];
    DWORD firstSize = 1024;
    // Reads value index 0 to learn whether this registry enumerates the blocker first. Only then
    // is the hidden layer expected.
    const LONG enumerated = RegEnumValueW(key, 0, first, &firstSize, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(key);
    if (enumerated != ERROR_SUCCESS || first != blocker) GTEST_SKIP() << "the registry does not enumerate the string first";
    const ChildResult hidden = Ctl("run bravo --layer XR_APILAYER_fps", {consoleProgram});
    EXPECT_EQ(hidden.exitCode, 3u);
    EXPECT_NE(hidden.error.find("is called \"XR_APILAYER_fps\"; none is installed"), std::string::npos) << hidden.error;
}

// The test shares a console of its own with tolvanectl and the program, then presses Ctrl+C
// as a user would: the program decides, and tolvanectl ends with what the program returned.
TEST_F(RunTest, CtrlCReachesTheProgram) {
    // Leaves any console the test had and makes a new one, so that Ctrl+C reaches only the test,
    // tolvanectl and the program.
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    // Passing nullptr with FALSE restores normal Ctrl+C handling, which a new console does not
    // promise. The handler added next then keeps the test itself alive.
    SetConsoleCtrlHandler(nullptr, FALSE);
    const auto survive = [](DWORD) -> BOOL { return TRUE; };
    SetConsoleCtrlHandler(survive, TRUE);
    {
        // Makes the report program wait long enough for the Ctrl+C to arrive while it is still
        // running.
        const ScopedVariable waits("REPORT_CHILD_WAITS", "20000");
        RunningOptions options;
        options.captureOutput = true;
        RunningChild ctl(Widen("\"" + ctlPath + "\" run bravo -- " + WindowsCommandLine(std::vector{consoleProgram})), options);
        // The program writes "waiting" once it is ready, so the event is not sent before its
        // handler exists.
        ASSERT_TRUE(ctl.WaitForOutput("waiting\n", std::chrono::seconds(30))) << ctl.Output() << ctl.Error();
        // Process group 0 sends the event to every process attached to this console, the test
        // included.
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        EXPECT_EQ(ctl.Wait(std::chrono::seconds(30)), std::optional<DWORD>(130)) << ctl.Output() << ctl.Error();
        // The program saw the event itself, so tolvanectl did not end it.
        EXPECT_NE(ctl.Output().find("ctrl-c\n"), std::string::npos) << ctl.Output();
    }
    // The handler is removed before the console goes, so later tests get the default behaviour
    // back.
    SetConsoleCtrlHandler(survive, FALSE);
    FreeConsole();
}

// tolvanectl in a console made for it alone, as a shortcut starts it: it lets that console go
// before a windowed program starts, and keeps it for a console program, which shares it.
TEST_F(RunTest, AConsoleOfItsOwnIsLetGoForAWindowedProgram) {
    const ScopedVariable waits("REPORT_CHILD_WAITS", "3000");  // time enough to look
    const struct {
        std::string program;
        bool keepsConsole;
    } cases[] = {{windowProgram, false}, {consoleProgram, true}};
    for (const auto& c : cases) {
        RunningOptions options;
        options.captureOutput = true;
        // A new console for tolvanectl alone, as a shortcut would give it, instead of the test's
        // own.
        options.creationFlags = CREATE_NEW_CONSOLE;
        RunningChild ctl(Widen("\"" + ctlPath + "\" run bravo -- " + WindowsCommandLine(std::vector{c.program})), options);
        ASSERT_TRUE(ctl.WaitForOutput("waiting\n", std::chrono::seconds(30))) << ctl.Output() << ctl.Error();
        // The test leaves its own console, tries to attach to tolvanectl's, then leaves again.
        // AttachConsole succeeds only while tolvanectl still holds a console.
        FreeConsole();
        const bool attached = AttachConsole(ctl.ProcessId());
        FreeConsole();
        EXPECT_EQ(attached, c.keepsConsole) << c.program;
        // Both programs end on their own after the wait, with the code the report program returns.
        EXPECT_EQ(ctl.Wait(std::chrono::seconds(30)), std::optional<DWORD>(1)) << "the program's own end";
        // The program's own report must agree: the console program shares a console, while the
        // windowed one has none.
        EXPECT_EQ(Report(ctl.Output()).console, c.keepsConsole) << c.program;
    }
}

}  // namespace
