// tolvanectl.exe started as a process, the way a script starts it, on the prefix's real
// registry in both views: the exit codes, what set writes, all or nothing across views, access
// denied, output redirected and on a console, and input that must not break it.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

// Kept wide so that Ctl can join raw wide arguments, which the tests quote themselves.
const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);

ChildResult Ctl(const std::wstring& arguments) {
    ChildOptions options;
    options.input = std::string();
    options.separateError = true;
    // Standard input is empty and standard error is kept apart, as in the run tests.
    return RunChild(L"\"" + ctlPath + L"\" " + arguments, options);
}

// Splits on CRLF. A last piece without CRLF is marked "<no CR LF>", so any check on the lines sees
// the missing line end. "a\r\nb" gives "a" and "b<no CR LF>"; empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = text.find("\r\n", begin);
        if (end == std::string::npos) {
            lines.push_back(text.substr(begin) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 2;
    }
    return lines;
}

// A library-less manifest: the reader finds its name, not its library.
std::string WriteWithoutLibrary(const TempDir& dir, const std::string& stem, const std::string& name) {
    // "no.dll" is never written, so the entry is readable but not usable.
    return dir.Write(stem + ".json", "{\"runtime\": {\"name\": " + JsonQuoted(name) + ", \"library_path\": \"no.dll\"}}");
}

class TolvanectlTest : public testing::Test {
protected:
    // x64 view: Alpha and "Bravo Beta" load, Charlie has no library, and gone has no manifest;
    // Bravo is active. x86 view: alpha and Charlie, with Charlie active.
    void SetUp() override {
        alpha64 = WriteLoadableRuntime(dir, "x64/alpha/alpha", "Alpha");
        bravo64 = WriteLoadableRuntime(dir, "x64/bravo/bravo", "Bravo Beta");
        charlie64 = WriteWithoutLibrary(dir, "x64/charlie/charlie", "Charlie");
        gone64 = dir.PathOf("x64/gone/gone.json");
        for (const std::string& path : {alpha64, bravo64, charlie64, gone64}) keys64.Register(path);
        keys64.SetActive(bravo64);

        alpha32 = WriteLoadableRuntime(dir, "x86/alpha/alpha", "alpha", "negotiate_x86");  // the same runtime, in other letters
        charlie32 = WriteLoadableRuntime(dir, "x86/charlie/charlie", "Charlie", "negotiate_x86");
        for (const std::string& path : {alpha32, charlie32}) keys32.Register(path);
        keys32.SetActive(charlie32);
    }

    // "ActiveRuntime" of a view as its text; "" when it holds no string.
    static std::string Active(const MachineOpenXrKeys& keys) {
        const std::optional<RawValue> value = keys.Active();
        if (!value || (value->type != REG_SZ && value->type != REG_EXPAND_SZ)) return "";
        // The data holds UTF-16 characters of 2 bytes each. One stored NUL is dropped: "C:\\a"
        // stored in 10 bytes gives 5 characters, then 4.
        std::wstring text(reinterpret_cast<const wchar_t*>(value->bytes.data()), value->bytes.size() / 2);
        if (!text.empty() && text.back() == L'\0') text.pop_back();
        return Narrow(text);
    }

    MachineOpenXrKeys keys64{RegistryView::Bits64};
    MachineOpenXrKeys keys32{RegistryView::Bits32};
    TempDir dir;
    std::string alpha64, bravo64, charlie64, gone64, alpha32, charlie32;
};

TEST_F(TolvanectlTest, ExitCodesAndWhatEachCommandLineWrites) {
    const struct {
        std::wstring arguments;
        DWORD code;
        std::string x64;  // "ActiveRuntime" afterwards; "" for unchanged
        std::string x86;
    } cases[] = {
        {L"set alpha", 0, alpha64, ""},
        {L"set ALPHA --arch x86", 0, "", alpha32},
        {L"set alpha --arch both", 0, alpha64, alpha32},
        {L"set beta", 0, bravo64, ""},                   // the one name holding the text
        {L"set \"" + Widen(gone64) + L"\" --force", 0, gone64, ""},
        {L"set charlie --force", 0, charlie64, ""},
        {L"set bravo --arch both", 3, "", ""},           // no Bravo in the x86 view: neither is written
        {L"set a", 3, "", ""},                           // Alpha, Bravo Beta and Charlie hold an "a"
        {L"set zulu", 3, "", ""},
        {L"set 7", 3, "", ""},
        {L"set charlie", 5, "", ""},                     // its library is missing
        {L"set charlie --arch both", 5, "", ""},         // usable in x86, not in x64: neither is written
        {L"set \"" + Widen(gone64) + L"\"", 5, "", ""},
        {L"set", 2, "", ""},
        {L"set alpha --arch arm", 2, "", ""},
        {L"list --json --json", 2, "", ""},
        {L"frobnicate", 2, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.arguments));
        // Both views are reset before each case, so every expectation is measured from Bravo and
        // Charlie.
        keys64.SetActive(bravo64);
        keys32.SetActive(charlie32);
        const ChildResult result = Ctl(c.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.code) << result.error;
        EXPECT_EQ(Active(keys64), c.x64.empty() ? bravo64 : c.x64);
        EXPECT_EQ(Active(keys32), c.x86.empty() ? charlie32 : c.x86);
        if (c.code == 0) {
            EXPECT_EQ(result.error, "");
            EXPECT_NE(result.output, "");
            if (!c.x64.empty()) {
                // Every successful set writes the x64 value as REG_EXPAND_SZ.
                EXPECT_EQ(keys64.Active()->type, static_cast<DWORD>(REG_EXPAND_SZ));
            }
        } else {
            EXPECT_EQ(result.output, "") << "nothing on standard output when it fails";
            const std::vector<std::string> lines = Lines(result.error);
            ASSERT_FALSE(lines.empty());
            // Every line of an error starts with the program's name.
            for (const std::string& line : lines) EXPECT_EQ(line.rfind("tolvanectl: ", 0), 0u) << line;
            // A failure to find a name (3) may add lines after the first, while the other failures
            // write one line.
            if (c.code != 3) {
                EXPECT_EQ(lines.size(), 1u) << result.error;
            }
        }
    }
}

// Entries Tolvane.exe lists but the OpenXR loader of their view would not load, each the one
// registered runtime beside the active Bravo: list and status say why, set and guard refuse it
// with 5 and the reason, and --force overrides them both.
TEST_F(TolvanectlTest, TheLoadersVerdictDecidesWhatIsUsable) {
    const struct {
        const char* kind;
        std::function<std::string(const TempDir&)> write;
        RegistryView view;
        std::string state;  // what list and status show
    } cases[] = {
        {"a bare library name", [](const TempDir& d) { return WriteRuntime(d, "x64/bare/bare", "Reject"); },
         RegistryView::Bits64, "loader rejects: bare library name"},
        {"no file_format_version",
         [](const TempDir& d) {
             d.Write("x64/nofmt/rt.dll", StubDllBytes("negotiate_x64"));
             return d.Write("x64/nofmt/m.json", R"({"runtime": {"name": "Reject", "library_path": ".\\rt.dll"}})");
         },
         RegistryView::Bits64, "loader rejects: no file_format_version"},
        {"a 32-bit library", [](const TempDir& d) { return WriteLoadableRuntime(d, "x64/vd/vd", "Reject", "negotiate_x86"); },
         RegistryView::Bits64, "loader rejects: 32-bit library"},
        {"a 64-bit library for 32-bit applications",
         [](const TempDir& d) { return WriteLoadableRuntime(d, "x86/vd64/vd", "Reject", "negotiate_x64"); },
         RegistryView::Bits32, "loader rejects: 64-bit library"},
        {"no negotiation export", [](const TempDir& d) { return WriteLoadableRuntime(d, "x64/plain/rt", "Reject", "plain_x64"); },
         RegistryView::Bits64, "loader rejects: no negotiation export"},
        {"a folder outside ASCII", [](const TempDir& d) { return WriteLoadableRuntime(d, "x64/värld/rt", "Reject"); },
         RegistryView::Bits64, "loader rejects: path outside ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Each case writes to the view whose loader it tests, and --arch below selects the same
        // view.
        const MachineOpenXrKeys& keys = c.view == RegistryView::Bits64 ? keys64 : keys32;
        const std::string before = Active(keys);
        const std::string manifest = c.write(dir);
        keys.Register(manifest);
        const std::wstring arch = c.view == RegistryView::Bits64 ? L" --arch x64" : L" --arch x86";

        const ChildResult list = Ctl(L"list" + arch);
        EXPECT_NE(list.output.find(c.state), std::string::npos) << list.output;
        const ChildResult json = Ctl(L"list --json" + arch);
        EXPECT_NE(json.output.find("\"loaderLoads\": false"), std::string::npos) << json.output;
        // Only the new entry is refused; the entries from SetUp still load.
        EXPECT_NE(json.output.find("\"loaderLoads\": true"), std::string::npos) << "the other entries load";

        for (const std::wstring command : {L"set reject", L"guard reject --once"}) {
            SCOPED_TRACE(Narrow(command));
            const ChildResult refused = Ctl(command + arch);
            EXPECT_EQ(refused.exitCode, 5u) << refused.error;
            EXPECT_EQ(refused.output, "");
            EXPECT_NE(refused.error.find("the OpenXR loader would not load it: "), std::string::npos) << refused.error;
            EXPECT_NE(refused.error.find("--force"), std::string::npos) << refused.error;
            // The refusal comes before any write.
            EXPECT_EQ(Active(keys), before) << "nothing written";

            const ChildResult forced = Ctl(command + arch + L" --force");
            EXPECT_EQ(forced.exitCode, 0u) << forced.error;
            EXPECT_EQ(Active(keys), manifest);
            // The active value is reset between set and guard, so the second command starts where
            // the first did.
            keys.SetActive(before);
        }
        keys.SetActive(manifest);
        const ChildResult status = Ctl(L"status" + arch);
        EXPECT_NE(status.output.find(c.state), std::string::npos) << status.output;
        keys.SetActive(before);
        // The entry is removed again, so each case has one refused entry beside SetUp's.
        keys.Unregister(manifest);
    }
}

TEST_F(TolvanectlTest, AnIndexIsTheOneListShows) {
    // Indexes follow the registry's order; Wine's is not the order of registration.
    const std::vector<std::string> order = keys64.RegisteredNames();
    std::vector<std::string> usable;
    // Only the loadable entries count, in the registry's order. Charlie and gone are skipped, so
    // index 0 is whichever of Alpha and Bravo is enumerated first.
    std::copy_if(order.begin(), order.end(), std::back_inserter(usable),
                 [&](const std::string& name) { return name == alpha64 || name == bravo64; });
    ASSERT_EQ(usable.size(), 2u);
    for (size_t index = 0; index < usable.size(); ++index) {
        // Charlie is active before each run, so a successful set visibly changes the value.
        keys64.SetActive(charlie64);
        const ChildResult result = Ctl(L"set " + std::to_wstring(index));
        EXPECT_EQ(result.exitCode, 0u) << result.error;
        EXPECT_EQ(Active(keys64), usable[index]);
    }
}

TEST_F(TolvanectlTest, AccessDeniedIsExitCodeFourAndChangesNoView) {
    // Only the 32-bit view is denied, so "both" must fail without touching the 64-bit view it
    // could write.
    keys32.DenyWriting();
    for (const wchar_t* arguments : {L"set alpha --arch x86", L"set alpha --arch both"}) {
        SCOPED_TRACE(Narrow(arguments));
        const ChildResult result = Ctl(arguments);
        EXPECT_EQ(result.exitCode, 4u) << result.error;
        EXPECT_EQ(result.output, "");
        EXPECT_NE(result.error.find("elevated prompt"), std::string::npos) << result.error;
        EXPECT_EQ(Lines(result.error).size(), 1u) << result.error;
        EXPECT_EQ(Active(keys64), bravo64) << "the x64 view is not written before x86 is known to accept";
        EXPECT_EQ(Active(keys32), charlie32);
    }
    EXPECT_EQ(Ctl(L"list --arch both").exitCode, 0u) << "listing needs no rights";

    // Denying reads depends on the registry enforcing them. Where it does not, the rest of the
    // test cannot be shown.
    if (!keys64.DenyReadingRegistered()) GTEST_SKIP() << "this registry does not enforce read permissions";
    const ChildResult result = Ctl(L"list");
    EXPECT_EQ(result.exitCode, 4u);
    EXPECT_EQ(result.output, "");
    EXPECT_NE(result.error.find("Software\\Khronos\\OpenXR\\1\\AvailableRuntimes in the x64 view"), std::string::npos)
        << result.error;
}

TEST_F(TolvanectlTest, RedirectedOutputIsUtf8WithCrLf) {
    // Only the two entries below remain, so the output holds just their names.
    keys64.RemoveKeys();
    keys64.Register(WriteLoadableRuntime(dir, "x64/zh/zh", "Жук Ωmega 日本"));
    // \xE9 alone is not valid UTF-8. The expected output replaces it with U+FFFD, whose UTF-8 is
    // EF BF BD.
    keys64.Register(dir.Write("x64/legacy/legacy.json", "{\"runtime\": {\"name\": \"caf\xE9\", \"library_path\": \"x\"}}"));
    for (const wchar_t* arguments : {L"list", L"list --json"}) {
        const ChildResult result = Ctl(arguments);
        EXPECT_EQ(result.exitCode, 0u) << result.error;
        EXPECT_NE(result.output.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
        EXPECT_NE(result.output.find("Жук Ωmega 日本"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("caf\xEF\xBF\xBD"), std::string::npos) << "legacy bytes replaced";
        EXPECT_EQ(result.output.find("caf\xE9"), std::string::npos);
        // Every LF in the output must follow a CR.
        for (size_t at = result.output.find('\n'); at != std::string::npos; at = result.output.find('\n', at + 1))
            EXPECT_EQ(result.output[at - 1], '\r') << "at byte " << at;
        // The output must also end on a full CRLF, not stop mid-line.
        EXPECT_EQ(result.output.substr(result.output.size() - 2), "\r\n");
    }
}

// The test takes a console of its own and hands its screen buffer to the child as standard
// output, then reads back what the console shows.
// What a console `columns` wide shows of `arguments`, one string per row of its buffer; the
// test takes a console of its own, sets its width, hands its screen buffer to the child as
// standard output and reads back what the console shows. Empty when the console could not be
// made so.
struct ConsoleRun {
    // 99 stays if the process could not be created, so a missing run never reads as 0.
    DWORD code = 99;
    SHORT columns = 0;  // the console's width, as it ended up
    std::vector<std::wstring> rows;
};

ConsoleRun OnAConsole(const std::wstring& arguments, SHORT columns) {
    ConsoleRun run;
    // AllocConsole fails for a process that already has a console, so the test leaves any console
    // it had first.
    FreeConsole();
    if (!AllocConsole()) return run;
    // Inheritable, because the child gets this handle as its standard output and error through
    // bInheritHandles.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    UniqueFile screen(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inherit, OPEN_EXISTING, 0, nullptr));
    if (screen) {
        // A code page without most letters: bytes in it would show as question marks.
        SetConsoleOutputCP(437);
        // The window shrinks before the buffer, and the buffer grows before the window.
        const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), 24};
        SetConsoleWindowInfo(screen.get(), TRUE, &window);
        SetConsoleScreenBufferSize(screen.get(), COORD{columns, 2000});
        SetConsoleWindowInfo(screen.get(), TRUE, &window);

        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        // No standard input, so the child cannot wait on the console for keys.
        startup.hStdInput = nullptr;
        startup.hStdOutput = screen.get();
        startup.hStdError = screen.get();
        std::wstring line = L"\"" + ctlPath + L"\" " + arguments;
        PROCESS_INFORMATION info{};
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
            UniqueHandle process(info.hProcess), thread(info.hThread);
            WaitForSingleObject(process.get(), 30000);
            GetExitCodeProcess(process.get(), &run.code);
        }
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        if (GetConsoleScreenBufferInfo(screen.get(), &buffer)) {
            // The width the window actually got. Callers compare it with what they asked for and
            // skip if the two differ.
            run.columns = static_cast<SHORT>(buffer.srWindow.Right - buffer.srWindow.Left + 1);
            // Rows up to the cursor's row. The cursor's own row, left empty after the last
            // newline, is not read.
            for (SHORT row = 0; row < buffer.dwCursorPosition.Y; ++row) {
                std::wstring text(static_cast<size_t>(buffer.dwSize.X), L' ');
                DWORD read = 0;
                ReadConsoleOutputCharacterW(screen.get(), text.data(), static_cast<DWORD>(text.size()), COORD{0, row},
                                            &read);
                // Keeps only the characters the console returned, so a short read does not add
                // spaces.
                run.rows.push_back(text.substr(0, read));
            }
        }
    }
    screen.reset();
    FreeConsole();
    return run;
}

TEST_F(TolvanectlTest, AConsoleShowsEveryName) {
    keys64.RemoveKeys();
    keys64.Register(WriteLoadableRuntime(dir, "x64/ru/ru", "Жук Ωmega Ærø"));
    const ConsoleRun run = OnAConsole(L"list", 200);
    EXPECT_EQ(run.code, 0u);
    std::wstring shown;
    // Rows are joined with newlines, so a name that wrapped across two rows would not be found.
    for (const std::wstring& row : run.rows) shown += row + L"\n";
    EXPECT_NE(shown.find(L"Жук Ωmega Ærø"), std::wstring::npos) << Narrow(shown);
}

// On a console, the text fits its width: no line reaches the last column (which would wrap
// it), names stay whole and long paths give way in the middle. --wide prints them in full.
TEST_F(TolvanectlTest, TheTextFitsTheConsolesWidth) {
    // A long folder path makes the rows overflow at narrow widths. The x86 stub makes the entry
    // one the x64 loader rejects, which doctor reports.
    keys64.Register(WriteLoadableRuntime(dir, "x64/a folder of some length/Virtual Desktop/virtualdesktop-openxr",
                                         "Virtual Desktop Streamer", "negotiate_x86"));
    const std::string fullPath = dir.PathOf("x64/a folder of some length/Virtual Desktop/virtualdesktop-openxr.json");
    for (const SHORT columns : {SHORT{40}, SHORT{80}, SHORT{120}}) {
        for (const wchar_t* command : {L"list", L"status", L"doctor"}) {
            SCOPED_TRACE(Narrow(command) + " at " + std::to_string(columns));
            const ConsoleRun run = OnAConsole(command, columns);
            if (run.columns != columns) GTEST_SKIP() << "this console cannot be made " << columns << " wide";
            EXPECT_EQ(run.code, 0u);
            std::wstring shown;
            for (const std::wstring& row : run.rows) {
                shown += row + L"\n";
                // Status's whole columns alone are wider than 40.
                if (columns >= 80 || Narrow(command) != "status") {
                    // The text from the last column on must be a single space. At 80 columns, the
                    // character at index 79 may never hold text.
                    EXPECT_EQ(row.substr(static_cast<size_t>(columns) - 1), L" ") << Narrow(row);
                }
            }
            // Each command has one name it must show whole: the long runtime name for list, the
            // active runtime for status, and the check's name for doctor.
            const std::wstring whole = Narrow(command) == "list"     ? L"Virtual Desktop Streamer"
                                       : Narrow(command) == "status" ? L"Bravo Beta"
                                                                     : L"entry-loader-rejects";
            EXPECT_NE(shown.find(whole), std::wstring::npos) << Narrow(shown);
            // At 40 and 80 columns the long path has to be shortened with an ellipsis. At 120 it
            // may fit.
            if (columns < 120) {
                EXPECT_NE(shown.find(L"\u2026"), std::wstring::npos) << "a path given way:\n" << Narrow(shown);
            }
        }
    }
    const ConsoleRun wide = OnAConsole(L"list --wide", 80);
    std::wstring shown;
    for (const std::wstring& row : wide.rows) shown += row;
    // With --wide, no path is shortened even at 80 columns.
    EXPECT_EQ(shown.find(L"\u2026"), std::wstring::npos) << Narrow(shown);
}

TEST_F(TolvanectlTest, AwkwardRegistrationsGiveStatesNotFailures) {
    // Thousands of entries, a name of the longest length a value name may have, data of other
    // types, an "ActiveRuntime" that is not a string: every one is listed, and set still works.
    const std::string longest = "C:\\" + std::string(16383 - 8, 'n') + ".json";
    keys64.Register(longest);
    {
        UniqueHkey key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Khronos\\OpenXR\\1\\AvailableRuntimes", 0, KEY_SET_VALUE,
                                key.put()),
                  ERROR_SUCCESS);
        // 2000 values, alternating REG_BINARY for even i and REG_SZ for odd i. Each holds "text"
        // with its NUL, 10 bytes.
        for (int i = 0; i < 2000; ++i) {
            const std::wstring name = L"C:\\many\\" + std::to_wstring(i) + L".json";
            const wchar_t data[] = L"text";
            RegSetValueExW(key.get(), name.c_str(), 0, i % 2 ? REG_SZ : REG_BINARY, reinterpret_cast<const BYTE*>(data),
                           sizeof data);
        }
    }
    // "ActiveRuntime" becomes a DWORD, not a string.
    keys64.SetActiveDword(1);

    const ChildResult list = Ctl(L"list --arch x64");
    ASSERT_TRUE(list.finished);
    EXPECT_EQ(list.exitCode, 0u) << list.error;
    const std::vector<std::string> lines = Lines(list.output);
    // 2 lines of heading and header row, the 4 entries from SetUp, the longest name, the 2000
    // added values, then one line of reason: 2008 lines.
    ASSERT_EQ(lines.size(), 2u + 4 + 1 + 2000 + 1) << "a heading, a header row, one row per entry, the reason";
    EXPECT_EQ(lines.back(), "  Tolvane.exe shows nothing in this view: Invalid registry data type: \"ActiveRuntime\"");
    EXPECT_NE(list.output.find(longest), std::string::npos);
    // No index: Tolvane.exe's discovery stops at an "ActiveRuntime" that is not a string.
    const size_t indexColumn = lines[1].find("INDEX");
    ASSERT_NE(indexColumn, std::string::npos) << lines[1];
    // Every row between the header and the reason shows "-" in the index column.
    for (size_t row = 2; row + 1 < lines.size(); ++row) EXPECT_EQ(lines[row].substr(indexColumn, 2), "- ") << lines[row];

    const ChildResult json = Ctl(L"list --json");
    EXPECT_EQ(json.exitCode, 0u) << json.error;

    // The path is quoted because tolvanectl splits its arguments on spaces, and --force is needed
    // because the manifest does not exist.
    const ChildResult set = Ctl(L"set \"" + Widen(longest) + L"\" --force");
    EXPECT_EQ(set.exitCode, 0u) << set.error;
    EXPECT_EQ(Active(keys64), longest);
    const ChildResult status = Ctl(L"status --arch x64");
    EXPECT_EQ(status.exitCode, 5u) << "the active runtime's manifest is missing: " << status.error;
    EXPECT_NE(status.output.find("manifest missing"), std::string::npos) << status.output.substr(0, 300);
}

// What the executable carries: a console program that imports system DLLs only, none of the
// window's, with its own manifest and version record. Read from the file, never run.
class ExecutableFile {
public:
    // Reads the whole file in 64 KiB chunks. A file that cannot be opened leaves bytes empty, so
    // Headers returns nullptr.
    explicit ExecutableFile(const std::wstring& path) {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        char buffer[65536];
        DWORD read = 0;
        while (file && ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    }

    // A view of a T at a byte offset, or nullptr when the T would run past the end of the file.
    template <typename T>
    const T* At(size_t offset) const {
        return offset + sizeof(T) <= bytes.size() ? reinterpret_cast<const T*>(bytes.data() + offset) : nullptr;
    }

    // Reads the headers in their 64-bit layout. The test then checks that the machine is AMD64.
    const IMAGE_NT_HEADERS64* Headers() const {
        const auto* dos = At<IMAGE_DOS_HEADER>(0);
        return dos ? At<IMAGE_NT_HEADERS64>(static_cast<size_t>(dos->e_lfanew)) : nullptr;
    }

    // The file offset of a relative virtual address, through the section that holds it.
    size_t OffsetOf(DWORD rva) const {
        const IMAGE_NT_HEADERS64* headers = Headers();
        const auto* sections = reinterpret_cast<const IMAGE_SECTION_HEADER*>(
            reinterpret_cast<const char*>(&headers->OptionalHeader) + headers->FileHeader.SizeOfOptionalHeader);
        for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i) {
            const IMAGE_SECTION_HEADER& section = sections[i];
            // A section covers only the raw bytes it has in the file. An address in no section
            // gives bytes.size(), which At then treats as out of range.
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData)
                return rva - section.VirtualAddress + section.PointerToRawData;
        }
        return bytes.size();
    }

    std::vector<std::string> ImportedDlls() const {
        std::vector<std::string> names;
        const IMAGE_DATA_DIRECTORY& imports = Headers()->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The import descriptors end with one whose Name is 0. The loop also stops at the end of
        // the file.
        for (size_t at = OffsetOf(imports.VirtualAddress);; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
            const auto* descriptor = At<IMAGE_IMPORT_DESCRIPTOR>(at);
            if (!descriptor || descriptor->Name == 0) break;
            // Each DLL name is a NUL-terminated string at its file offset.
            names.emplace_back(bytes.c_str() + OffsetOf(descriptor->Name));
        }
        return names;
    }

    std::string bytes;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(TolvanectlExecutable, IsAConsoleProgramOfSystemDllsWithItsOwnManifestAndVersion) {
    const ExecutableFile exe(ctlPath);
    const IMAGE_NT_HEADERS64* headers = exe.Headers();
    ASSERT_NE(headers, nullptr);
    EXPECT_EQ(headers->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(headers->OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
    std::vector<std::string> dlls;
    // Names are lowercased and sorted, so the comparison ignores both case and import order.
    for (const std::string& dll : exe.ImportedDlls()) dlls.push_back(Lower(dll));
    std::sort(dlls.begin(), dlls.end());
    // Statically linked: the C run time is the system's msvcrt, nothing of the compiler's own.
    EXPECT_EQ(dlls, (std::vector<std::string>{"advapi32.dll", "kernel32.dll", "msvcrt.dll"}));

    // Loaded as a data file, so the resources can be read without running or initialising the
    // program.
    const HMODULE image = LoadLibraryExW(ctlPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    const HRSRC resource = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    ASSERT_NE(resource, nullptr);
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(image, resource))),
                               SizeofResource(image, resource));
    FreeLibrary(image);
    // The program must run with the caller's rights, use UTF-8 as its code page and accept long
    // paths.
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    EXPECT_EQ(manifest.find("Common-Controls"), std::string::npos) << "no window, no common controls";

    DWORD ignored = 0;
    std::vector<char> version(GetFileVersionInfoSizeW(ctlPath.c_str(), &ignored));
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(GetFileVersionInfoW(ctlPath.c_str(), 0, static_cast<DWORD>(version.size()), version.data()));
    const auto field = [&](const wchar_t* name) {
        wchar_t* text = nullptr;
        UINT length = 0;
        // The strings are read from this one language and code page table. A field that is missing
        // there gives "?".
        const std::wstring path = std::wstring(L"\\StringFileInfo\\041904E4\\") + name;
        if (!VerQueryValueW(version.data(), path.c_str(), reinterpret_cast<void**>(&text), &length)) return std::string("?");
        // length counts the closing NUL, which is dropped. A length of 0 gives "".
        return Narrow(std::wstring(text, length > 0 ? length - 1 : 0));
    };
    EXPECT_EQ(field(L"OriginalFilename"), "tolvanectl.exe");
    EXPECT_EQ(field(L"ProductName"), "Tolvane");
    EXPECT_EQ(field(L"FileVersion"), "2024.6.22.19");
    EXPECT_EQ(field(L"FileDescription").rfind("tolvanectl", 0), 0u) << field(L"FileDescription");
}

}  // namespace
