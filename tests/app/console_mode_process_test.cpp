// Tolvane.exe started as a process, the way a script or a shortcut starts it, on the test
// prefix's real registry.

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "platform/gui/error_dialog_win.hpp"
#include "platform/os/wide_win.hpp"
#include "res/product_info.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

using namespace std::chrono_literals;

// Quoted into each command line and named in the listing's example line, so Listing narrows this
// same path.
const std::wstring exePath = WindowsPathOfUnix(TOLVANE_EXE_UNIX_PATH);

// The child's whole standard output: the listing's lines joined with CRLF, with the not-found line
// when `entries` is empty.
std::string Listing(const std::vector<std::string>& entries) {
    std::string text = std::string("Tolvane v.2024.06.22.19\r\n") + product::CopyrightLine + "\r\n" +
                       product::WebAddress + "\r\n\r\n";
    if (entries.empty()) {
        text += "Available OpenXR not found!\r\n";
    } else {
        text += "Available OpenXR indexes:\r\n";
        for (const auto& entry : entries) text += entry + "\r\n";
    }
    return text + "\r\nUsage: To set active OpenXR use available index as param\r\n\r\nExample:\r\n" + Narrow(exePath) +
           " 1\r\n\r\nPress Return to Exit\r\n";
}

// Each test starts from Alpha, Bravo and Charlie at indexes 0 to 2, with Alpha active as a REG_SZ
// value, so a REG_EXPAND_SZ value afterwards shows that the program wrote it.
class ConsoleModeTest : public ::testing::Test {
protected:
    // Three runtimes whose names sort as they are registered, so the registry's order is known.
    void SetUp() override {
        for (const char* name : {"Alpha", "Bravo", "Charlie"}) {
            manifests.push_back(WriteRuntime(dir, std::string("rt/") + name, name));
            keys.Register(manifests.back());
        }
        keys.SetActive(manifests[0]);
    }

    // Quotes keep a space in the executable's path inside the first token; standard input is an
    // empty string unless a test gives another.
    ChildResult Run(const std::wstring& arguments, std::optional<std::string> input = std::string()) {
        return RunChild(L"\"" + exePath + L"\" " + arguments, {std::move(input)});
    }

    // The registry holds the path as UTF-16, so the raw bytes are compared with the manifest
    // path's UTF-16 bytes.
    void ExpectActive(const std::string& manifest) {
        const auto value = keys.Active();
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->bytes, Utf16Bytes(manifest));
    }

    MachineOpenXrKeys keys;
    TempDir dir;
    std::vector<std::string> manifests;
};

TEST_F(ConsoleModeTest, ListsTheRuntimesAndWaitsForReturn) {
    // "list" is no index, so the listing is printed, and "\r\n" answers its Press Return prompt.
    const ChildResult result = Run(L"list", "\r\n");
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
    EXPECT_EQ(result.output, Listing({"0 : Alpha [ACTIVE]", "1 : Bravo", "2 : Charlie"}));
    ExpectActive(manifests[0]);
    EXPECT_EQ(keys.Active()->type, static_cast<DWORD>(REG_SZ));  // listing writes nothing
}

TEST_F(ConsoleModeTest, EndsAtOnceWhenStandardInputIsAtItsEnd) {
    // With standard input already at its end, the wait for Return ends at once.
    const ChildResult result = Run(L"list", std::string());
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u);
}

TEST_F(ConsoleModeTest, SaysWhenNoRuntimeIsRegistered) {
    keys.RemoveKeys();
    const ChildResult result = Run(L"0");  // no index is valid in an empty list
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.output, Listing({}));
    EXPECT_EQ(result.exitCode, 0u);
}

TEST_F(ConsoleModeTest, AnIndexInAnyAcceptedFormActivatesSilently) {
    const struct {
        const wchar_t* arguments;
        size_t expected;
    } cases[] = {
        {L"1", 1}, {L"+1", 1}, {L"01", 1}, {L"$1", 1}, {L"x1", 1}, {L"0x2", 2}, {L"%1", 1},
        {L"&2", 2}, {L"\" 1 \"", 1}, {L"-0", 0}, {L"2 0", 2},  // only the first argument counts
    };
    for (const auto& c : cases) {
        // Start from a runtime other than the expected one, Bravo for index 0 and Alpha otherwise,
        // so a case that changes nothing fails.
        keys.SetActive(manifests[c.expected == 0 ? 1 : 0]);
        const ChildResult result = Run(c.arguments);
        ASSERT_TRUE(result.finished) << Narrow(c.arguments);
        EXPECT_EQ(result.exitCode, 0u) << Narrow(c.arguments);
        // Activation prints nothing and asks for no Return.
        EXPECT_EQ(result.output, "") << Narrow(c.arguments);
        const auto value = keys.Active();
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_EXPAND_SZ)) << Narrow(c.arguments);
        EXPECT_EQ(value->bytes, Utf16Bytes(manifests[c.expected])) << Narrow(c.arguments);
    }
}

TEST_F(ConsoleModeTest, AnythingElsePrintsTheListAndChangesNothing) {
    // "3" is one past the last index 2, "4294967297" does not fit in 32 bits, and "\"\"" splits
    // into an empty argument.
    const std::wstring rejected[] = {
        L"1.0", L"1a", L"0x", L"one", L"$", L"-", L"4294967297", L"3", L"-1", L"\"\"",
        L"0" + std::wstring(255, L'1'),  // 256 characters, though a number
    };
    const std::string expected = Listing({"0 : Alpha [ACTIVE]", "1 : Bravo", "2 : Charlie"});
    for (const auto& arguments : rejected) {
        const ChildResult result = Run(arguments);
        ASSERT_TRUE(result.finished) << Narrow(arguments);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(result.output, expected) << Narrow(arguments);
        // The type is still SetUp's REG_SZ, so nothing was written.
        EXPECT_EQ(keys.Active()->type, static_cast<DWORD>(REG_SZ)) << Narrow(arguments);
    }
}

TEST_F(ConsoleModeTest, ReplacesCharactersTheConsoleCodePageLacks) {
    keys.RemoveKeys();
    keys.Register(WriteRuntime(dir, "rt/cyr", "Ж runtime"));
    const ChildResult result = Run(L"list");
    ASSERT_TRUE(result.finished);
    const std::string line = "0 : ";
    const size_t at = result.output.find(line);
    ASSERT_NE(at, std::string::npos) << result.output;
    const std::string entry = result.output.substr(at, result.output.find("\r\n", at) - at);
    // When the console reports code page 0, the OEM code page is used instead.
    const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetOEMCP();
    // These code pages have the letter, so no '?' would appear.
    if (codePage == CP_UTF8 || codePage == 866 || codePage == 1251) {
        GTEST_SKIP() << "this console's code page " << codePage << " has the letter";
    }
    EXPECT_EQ(entry, "0 : ? runtime");
}

TEST_F(ConsoleModeTest, ANameCannotForgeALineOrReachTheTerminalRaw) {
    keys.RemoveKeys();
    keys.Register(WriteRuntime(dir, "rt/fake", "Fake\r\n1 : Spoofed runtime [ACTIVE]\x1b[2J"));
    const ChildResult result = Run(L"list");
    ASSERT_TRUE(result.finished);
    // U+FFFD as the console's code page gives it: itself in UTF-8, a stand-in elsewhere.
    const UINT codePage = GetConsoleOutputCP() ? GetConsoleOutputCP() : GetOEMCP();
    char replacement[8] = {};
    // U+FFFD converted to the console's code page; `length` is its byte count and cuts the zeroed
    // buffer.
    const int length =
        WideCharToMultiByte(codePage, 0, L"\uFFFD", 1, replacement, sizeof replacement, nullptr, nullptr);
    const std::string r(replacement, static_cast<size_t>(length));
    EXPECT_EQ(result.output, Listing({"0 : Fake" + r + r + "1 : Spoofed runtime [ACTIVE]" + r + "[2J"}));
    EXPECT_EQ(result.output.find('\x1b'), std::string::npos);
}

// The error report of a process that failed during start-up: its dialog, read through its
// controls, and the user's answer.
class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.Register(WriteRuntime(dir, "rt/good", "Good"));
        keys.Register(dir.Write("rt/zbad.json", "{\"runtime\": {\"name\": \"Bad\",}}"));
    }

    MachineOpenXrKeys keys;
    TempDir dir;
};

TEST_F(ErrorReportTest, OkIgnoresTheErrorAndOpensTheWindowInsteadOfTheConsole) {
    RunningChild tolvane(L"\"" + exePath + L"\" list");
    // #32770 is the system's dialog class, so this finds the error report the child shows at
    // start-up.
    const HWND report = FindProcessWindow(tolvane.ProcessId(), L"#32770");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(WindowText(report), "Tolvane");
    EXPECT_EQ(WindowText(GetDlgItem(report, ErrorReportTextId)),
              "Error at line 1, Pos 28: Unexpected token (}) encountered.\r\n\r\n"
              "Press OK to ignore and risk data corruption.\r\nPress Abort to kill the program.");
    EXPECT_EQ(WindowText(GetDlgItem(report, IDOK)), "OK");
    EXPECT_EQ(WindowText(GetDlgItem(report, IDABORT)), "Abort");
    PostMessageW(report, WM_COMMAND, IDOK, 0);

    // After OK the main window opens, and the "list" argument produces no console listing.
    const HWND window = FindProcessWindow(tolvane.ProcessId(), L"TolvaneForm");
    ASSERT_NE(window, nullptr) << "the window opens though an argument was given";
    PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(tolvane.Wait(10s), std::optional<DWORD>(0));
}

TEST_F(ErrorReportTest, AbortEndsTheProgramWithAFailureCode) {
    RunningChild tolvane(L"\"" + exePath + L"\" list");
    const HWND report = FindProcessWindow(tolvane.ProcessId(), L"#32770");
    ASSERT_NE(report, nullptr);
    PostMessageW(report, WM_COMMAND, IDABORT, 0);
    // Abort ends the process with exit code 1; OK followed by closing the window ends it with 0.
    EXPECT_EQ(tolvane.Wait(10s), std::optional<DWORD>(1));
}

}  // namespace
