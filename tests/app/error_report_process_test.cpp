// The error report of the real Tolvane.exe for messages of any length, read from outside as the
// system reports its windows: it stays inside the work area of its monitor with both buttons in
// view, and a NUL in the message does not cut the rest.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <filesystem>

#include "platform/gui/error_dialog_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

using namespace std::chrono_literals;

constexpr char choices[] = "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.";

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT common;
    return IntersectRect(&common, &a, &b) != 0;
}

struct Report {
    std::string text;
    RECT work{}, dialog{}, label{}, ok{}, abort{};
};

class ErrorReportLayoutTest : public ::testing::Test {
protected:
    // Starts Tolvane with `manifest` registered, reads its error report and aborts it.
    Report Show(const std::string& manifest) {
        keys.Register(manifest);
        RunningChild tolvane(L"\"" + WindowsPathOfUnix(TOLVANE_EXE_UNIX_PATH) + L"\" list");
        Report report;
        const HWND dialog = FindProcessWindow(tolvane.ProcessId(), L"#32770");
        EXPECT_NE(dialog, nullptr) << "no report";
        if (!dialog) return report;
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor);
        report.work = monitor.rcWork;
        GetWindowRect(dialog, &report.dialog);
        GetWindowRect(GetDlgItem(dialog, ErrorReportTextId), &report.label);
        GetWindowRect(GetDlgItem(dialog, IDOK), &report.ok);
        GetWindowRect(GetDlgItem(dialog, IDABORT), &report.abort);
        report.text = WindowText(GetDlgItem(dialog, ErrorReportTextId));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDOK)) && IsWindowVisible(GetDlgItem(dialog, IDABORT)));
        PostMessageW(dialog, WM_COMMAND, IDABORT, 0);
        EXPECT_EQ(tolvane.Wait(10s), std::optional<DWORD>(1));
        return report;
    }

    // A manifest whose runtime name is a bare word of `length` letters: the message names it.
    std::string WithToken(size_t length) const {
        return dir.Write("rt/token" + std::to_string(length) + ".json",
                         "{\"runtime\": {\"name\": " + std::string(length, 'w') + "}}");
    }

    MachineOpenXrKeys keys;
    TempDir dir;
};

TEST_F(ErrorReportLayoutTest, StaysInsideTheWorkAreaWithBothButtonsWhateverTheMessagesLength) {
    // A manifest path of 240 characters with no space to break at, refused for its size.
    const std::string folder = dir.PathOf("");
    const size_t folderLength = 240 - folder.size() - std::strlen("rt\\\\manifest.json");
    const std::string longPath = dir.Write("rt\\" + std::string(folderLength, 'p') + "\\manifest.json", "{}");
    ASSERT_EQ(longPath.size(), 240u);
    std::filesystem::resize_file(std::filesystem::path(std::u8string(longPath.begin(), longPath.end())),
                                 (uint64_t{16} << 20) + 1);

    const struct {
        const char* what;
        std::string manifest;
        std::string messageStart;
        bool whole;  // the text fits and is shown whole
    } cases[] = {
        {"a long path", longPath, "Unable to open file \"" + longPath.substr(0, 40), true},
        {"a token of 2,000 characters", WithToken(2000), "Error at line 1, Pos 2021: Unexpected token (www", false},
        {"a token of 5 MB", WithToken(5000000), "Error at line 1, Pos 5000021: Unexpected token (www", false},
    };
    for (const auto& c : cases) {
        keys.RemoveKeys();
        const Report report = Show(c.manifest);
        EXPECT_TRUE(Inside(report.dialog, report.work)) << c.what;
        for (const RECT& button : {report.ok, report.abort}) {
            EXPECT_TRUE(Inside(button, report.work)) << c.what;
            EXPECT_TRUE(Inside(button, report.dialog)) << c.what;
            EXPECT_FALSE(Overlap(button, report.label)) << c.what;
        }
        EXPECT_TRUE(Inside(report.label, report.dialog)) << c.what;
        EXPECT_EQ(report.text.rfind(c.messageStart, 0), 0u) << c.what << ": " << report.text.substr(0, 200);
        EXPECT_TRUE(report.text.ends_with(choices)) << c.what;  // the choices stay in view
        if (c.whole) {
            EXPECT_EQ(report.text.find("\xE2\x80\xA6"), std::string::npos) << c.what;
        } else if (report.text.size() < 2000) {
            EXPECT_NE(report.text.find("\xE2\x80\xA6" + std::string(choices)), std::string::npos) << c.what;
        }
    }
}

TEST_F(ErrorReportLayoutTest, AMessageWithANulIsShownWhole) {
    // A UTF-16 manifest without its mark: a NUL follows the first character.
    const std::string utf16 = std::string("{\0\"\0r\0\"\0:\0 \0{\0}\0}\0", 18);
    const Report report = Show(dir.Write("rt/utf16.json", utf16));
    EXPECT_EQ(report.text, std::string("Invalid character at line 1, pos 1: '\\u0000'.") + choices);
}

}  // namespace
