// tolvanectl guard started as a process on the prefix's real registry in both views, while
// another process (reg.exe) takes "ActiveRuntime" back: it is restored, a fight ends with exit
// code 7, an uninstalled runtime with 5, --once and the start-up errors end without waiting, and
// the console's Ctrl+C ends the guard with 0. Deadlines are generous; no speed is measured.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

using namespace std::chrono_literals;

const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);
constexpr auto deadline = 15s;

std::wstring Quoted(const std::string& text) { return L"\"" + Widen(text) + L"\""; }

std::wstring CtlLine(const std::wstring& arguments) { return L"\"" + ctlPath + L"\" " + arguments; }

// Another program takes the value back: reg.exe, in the view's own form.
void TakeBack(RegistryView view, const std::string& path) {
    const ChildResult result = RunChild(L"reg.exe add \"HKLM\\Software\\Khronos\\OpenXR\\1\" /v ActiveRuntime /t REG_SZ /d " +
                                        Quoted(path) + L" /f" + (view == RegistryView::Bits32 ? L" /reg:32" : L""));
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.output;
}

bool Eventually(const std::function<bool()>& holds) {
    for (const auto end = std::chrono::steady_clock::now() + deadline; std::chrono::steady_clock::now() < end;) {
        if (holds()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return holds();
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class GuardTest : public testing::Test {
protected:
    void SetUp() override {
        alpha64 = WriteLoadableRuntime(dir, "x64/alpha/alpha", "Alpha");
        bravo64 = WriteLoadableRuntime(dir, "x64/bravo/bravo", "Bravo");
        charlie64 = dir.Write("x64/charlie/charlie.json", R"({"runtime": {"name": "Charlie", "library_path": "no.dll"}})");
        for (const std::string& path : {alpha64, bravo64, charlie64}) keys64.Register(path);
        keys64.SetActive(alpha64);
        alpha32 = WriteLoadableRuntime(dir, "x86/alpha/alpha", "Alpha", "negotiate_x86");
        bravo32 = WriteLoadableRuntime(dir, "x86/bravo/bravo", "Bravo", "negotiate_x86");
        for (const std::string& path : {alpha32, bravo32}) keys32.Register(path);
        keys32.SetActive(alpha32);
    }

    const MachineOpenXrKeys& Keys(RegistryView view) const { return view == RegistryView::Bits32 ? keys32 : keys64; }

    // The guard with its output captured, once it has said what it guards in each view.
    std::unique_ptr<RunningChild> StartGuard(const std::wstring& arguments, size_t views, RunningOptions options = {}) {
        options.captureOutput = true;
        auto guard = std::make_unique<RunningChild>(CtlLine(arguments), options);
        EXPECT_TRUE(Eventually([&] { return Count(guard->Output(), " guarding ") == views; }))
            << guard->Output() << guard->Error();
        return guard;
    }

    MachineOpenXrKeys keys64{RegistryView::Bits64};
    MachineOpenXrKeys keys32{RegistryView::Bits32};
    TempDir dir;
    std::string alpha64, bravo64, charlie64, alpha32, bravo32;
};

TEST_F(GuardTest, RestoresWhatAnotherProgramTakesBackInEitherView) {
    const auto guard = StartGuard(L"guard --arch both", 2);  // the runtime active now: Alpha in both
    const struct {
        RegistryView view;
        std::string taken, kept;
        const char* line;  // after the time
    } cases[] = {
        {RegistryView::Bits64, bravo64, alpha64, "  x64  found \""},
        {RegistryView::Bits32, bravo32, alpha32, "  x86  found \""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TakeBack(c.view, c.taken);
        ASSERT_TRUE(Eventually([&] { return Keys(c.view).ActiveText() == c.kept; })) << guard->Output();
        EXPECT_EQ(Keys(c.view).Active()->type, static_cast<DWORD>(REG_EXPAND_SZ)) << "written as set writes it";
        const std::string expected = c.line + c.taken + "\", restored \"" + c.kept + "\"\r\n";
        ASSERT_TRUE(guard->WaitForOutput(expected, deadline)) << guard->Output();
        const std::string output = guard->Output();
        const size_t at = output.find(expected);
        // The local time before it, at the start of its line: "2024-06-22 10:00:03".
        ASSERT_GE(at, 19u);
        EXPECT_TRUE(at == 19 || output.substr(at - 21, 2) == "\r\n") << output;
        const std::string time = output.substr(at - 19, 19);
        EXPECT_TRUE(time[4] == '-' && time[7] == '-' && time[10] == ' ' && time[13] == ':' && time[16] == ':') << time;
    }
    EXPECT_EQ(keys64.ActiveText(), alpha64) << "each view keeps its own runtime";
    EXPECT_FALSE(guard->Wait(0ms).has_value()) << "the guard goes on";
    EXPECT_EQ(guard->Error(), "");
}

TEST_F(GuardTest, GivesUpWithSevenOnTheSixthTakeBackWithinAMinute) {
    const auto guard = StartGuard(L"guard alpha --arch x86", 1);
    for (int round = 1; round <= 5; ++round) {
        SCOPED_TRACE(round);
        TakeBack(RegistryView::Bits32, bravo32);
        ASSERT_TRUE(Eventually([&] { return keys32.ActiveText() == alpha32; })) << guard->Output() << guard->Error();
    }
    TakeBack(RegistryView::Bits32, bravo32);
    EXPECT_EQ(guard->Wait(deadline), std::optional<DWORD>(7)) << guard->Output();
    EXPECT_EQ(keys32.ActiveText(), bravo32) << "the sixth is not restored";
    EXPECT_EQ(Count(guard->Output(), ", restored "), 5u) << guard->Output();
    EXPECT_EQ(guard->Error(), "tolvanectl: \"" + bravo32 + "\" keeps coming back into \"ActiveRuntime\" in the x86 view: "
                              "6 take-backs within a minute; the guard stops restoring Alpha\r\n");
}

TEST_F(GuardTest, StopsWithFiveWithoutWritingOnceTheRuntimeIsUninstalled) {
    const struct {
        const char* what;
        std::function<void()> uninstall;
        std::string left;  // "ActiveRuntime" afterwards
        const char* message;
    } cases[] = {
        {"the manifest deleted, then the value taken back",
         [&] {
             std::filesystem::remove(std::filesystem::u8path(alpha64));
             TakeBack(RegistryView::Bits64, bravo64);
         },
         bravo64, "the manifest of \"Alpha\" in the x64 view is gone ("},
        {"the registration removed", [&] { keys64.Unregister(alpha64); }, alpha64,
         "\"Alpha\" is no longer registered in the x64 view: it was uninstalled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        alpha64 = WriteLoadableRuntime(dir, "x64/alpha/alpha", "Alpha");
        keys64.Register(alpha64);
        keys64.SetActive(alpha64);
        const auto guard = StartGuard(L"guard", 1);
        c.uninstall();
        EXPECT_EQ(guard->Wait(deadline), std::optional<DWORD>(5)) << guard->Output();
        EXPECT_EQ(keys64.ActiveText(), c.left);
        EXPECT_NE(guard->Error().find(c.message), std::string::npos) << guard->Error();
        EXPECT_NE(guard->Error().find("; the guard stops and writes nothing\r\n"), std::string::npos) << guard->Error();
        EXPECT_EQ(Count(guard->Output(), ", restored "), 0u) << guard->Output();
    }
}

// Each of these ends on its own, well before the deadline: nothing waits for a change.
TEST_F(GuardTest, OnceAndStartUpErrorsEndWithoutWaiting) {
    const struct {
        std::wstring arguments;
        std::function<void()> setUp;
        DWORD code;
        std::optional<std::string> x64, x86;  // "ActiveRuntime" afterwards; nullopt: Alpha, as before
        std::string said;      // on standard output for code 0, on standard error otherwise
    } cases[] = {
        {L"guard bravo --once", nullptr, 0, bravo64, {}, "  x64  found \"" + alpha64 + "\", restored \"" + bravo64 + "\"\r\n"},
        {L"guard alpha --once --arch both", [&] { keys32.SetActive(bravo32); }, 0, {}, alpha32,
         "  x64  Alpha is active (" + alpha64 + "); nothing to restore\r\n"},
        {L"guard --once", nullptr, 2, {}, {}, "tolvanectl: --once needs <runtime>"},
        {L"guard zulu", nullptr, 3, {}, {}, "tolvanectl: no runtime in the x64 view is called \"zulu\""},
        {L"guard bravo --arch both", [&] { keys32.Unregister(bravo32); }, 3, {}, {}, "tolvanectl: no runtime in the x86 view"},
        {L"guard", [&] { keys64.SetActive("C:\\elsewhere.json"); }, 3, "C:\\elsewhere.json", {},
         "tolvanectl: nothing to guard in the x64 view: \"ActiveRuntime\" names no registered runtime"},
        {L"guard --arch x86", [&] { keys32.RemoveKeys(); }, 3, {}, "",
         "tolvanectl: nothing to guard in the x86 view: no OpenXR runtime is registered there"},
        {L"guard charlie", nullptr, 5, {}, {}, "tolvanectl: \"Charlie\" in the x64 view is not usable: library missing"},
        {L"guard", [&] { keys64.DenyWriting(); }, 4, {}, {}, "An elevated prompt is needed"},
        {L"guard alpha --once", [&] { keys64.DenyWriting(); }, 4, {}, {}, "An elevated prompt is needed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        keys64.RemoveKeys();
        keys32.RemoveKeys();
        SetUp();
        if (c.setUp) c.setUp();
        ChildOptions options;
        options.separateError = true;
        options.timeout = deadline;
        const ChildResult result = RunChild(CtlLine(c.arguments), options);
        ASSERT_TRUE(result.finished) << result.output;
        EXPECT_EQ(result.exitCode, c.code) << result.error;
        EXPECT_NE((c.code == 0 ? result.output : result.error).find(c.said), std::string::npos)
            << result.output << result.error;
        if (c.code != 0) {
            EXPECT_EQ(result.output, "") << "nothing on standard output when it fails";
        }
        EXPECT_EQ(keys64.ActiveText(), c.x64.value_or(alpha64));
        EXPECT_EQ(keys32.ActiveText(), c.x86.value_or(alpha32));
    }
}

// The test takes a console of its own and shares it with the guard, then raises the signal on
// it as a user's key press would. Its own handler keeps the test running through the signal.
class ConsoleSignalTest : public GuardTest {
protected:
    void SetUp() override {
        GuardTest::SetUp();
        FreeConsole();
        ASSERT_TRUE(AllocConsole());
        SetConsoleCtrlHandler(Survive, TRUE);
    }
    void TearDown() override {
        SetConsoleCtrlHandler(Survive, FALSE);
        FreeConsole();
    }

    // Starts the guard, raises the signal, and checks that the guard ended as asked.
    void EndsWithZero(DWORD signal, const char* name, DWORD flags) {
        RunningOptions options;
        options.creationFlags = flags;
        const auto guard = StartGuard(L"guard --arch both", 2, options);
        const DWORD group = flags & CREATE_NEW_PROCESS_GROUP ? guard->ProcessId() : 0;
        if (!GenerateConsoleCtrlEvent(signal, group)) GTEST_SKIP() << "this console does not raise " << name;
        EXPECT_EQ(guard->Wait(deadline), std::optional<DWORD>(0)) << guard->Output() << guard->Error();
        EXPECT_NE(guard->Output().find(std::string("  stopped by ") + name + "\r\n"), std::string::npos) << guard->Output();
        EXPECT_EQ(guard->Error(), "");
        EXPECT_EQ(keys64.ActiveText(), alpha64);
    }

    static BOOL WINAPI Survive(DWORD) { return TRUE; }
};

TEST_F(ConsoleSignalTest, CtrlCEndsItWithZero) { EndsWithZero(CTRL_C_EVENT, "Ctrl+C", 0); }

// Ctrl+Break reaches a process group of its own. Wine 8's console raises only Ctrl+C and
// refuses the call, so there the test is skipped.
TEST_F(ConsoleSignalTest, CtrlBreakEndsItWithZero) {
    EndsWithZero(CTRL_BREAK_EVENT, "Ctrl+Break", CREATE_NEW_PROCESS_GROUP);
}

// The guard in a console of its own, whose window the test closes as a user would.
TEST_F(GuardTest, ClosingTheConsoleWindowEndsItWithZero) {
    RunningOptions options;
    options.creationFlags = CREATE_NEW_CONSOLE;
    const auto guard = StartGuard(L"guard", 1, options);
    FreeConsole();
    ASSERT_TRUE(AttachConsole(guard->ProcessId()));
    const HWND window = GetConsoleWindow();
    FreeConsole();
    if (window == nullptr) GTEST_SKIP() << "the console has no window to close";
    ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(guard->Wait(deadline), std::optional<DWORD>(0)) << guard->Output() << guard->Error();
    // Wine 8's console host ends its processes without the signal; Windows signals them first.
    if (guard->Output().find("  stopped by ") == std::string::npos)
        GTEST_SKIP() << "the console ended the guard without a signal";
    EXPECT_NE(guard->Output().find("  stopped by the console window closing\r\n"), std::string::npos) << guard->Output();
    EXPECT_EQ(guard->Error(), "");
}

}  // namespace
