// The journal of changes on Windows, tolvanectl.exe started as a process on the prefix's real
// registry, with %LOCALAPPDATA% in a scratch folder: every write command recorded, undo bringing
// back the byte-identical registry, refusing after an outside change until --force, a process
// that ended between record and write, and a journal that cannot be written stopping the write.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/environment_variable_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Every test calls the program through this path. It is converted once, when the file's statics
// are initialised, and Ctl puts it in quotes so that a space in the folder does not split the
// command line.
const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);

// Runs tolvanectl as its own process with an empty standard input, keeping standard error apart
// from standard output. This lets a test assert that output stays empty on a refusal while it
// reads the message from error. Arguments are passed through as written, so a path argument must
// carry its own quotes, as the register and forget commands do.
ChildResult Ctl(const std::string& arguments) {
    ChildOptions options;
    options.input = std::string();
    options.separateError = true;
    return RunChild(L"\"" + ctlPath + L"\" " + Widen(arguments), options);
}

// Every key and value below `path`, with its type and bytes, in enumeration order.
void Dump(HKEY root, REGSAM view, const std::wstring& path, std::string& out) {
    HKEY key = nullptr;
    // A key that cannot be opened adds nothing, while an existing empty key still adds its header
    // line. This way two snapshots tell an absent subtree apart from an empty one.
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return;
    out += "[" + Narrow(path) + "]\n";
    for (DWORD index = 0;; ++index) {
        wchar_t name[2048];
        // size must be set again before every call, because RegEnumValueW replaces it with the
        // length of the value it just read.
        DWORD nameLength = 2048, type = 0, size = 65536;
        std::vector<unsigned char> data(size);
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
        // Each value becomes its name, its numeric type and every data byte in decimal followed by
        // a comma. For example, a REG_DWORD holding 3 prints "4 3,0,0,0,", so a type change with
        // the same bytes still changes the dump.
        out += Narrow(std::wstring_view(name, nameLength)) + " " + std::to_string(type) + " ";
        for (DWORD i = 0; i < size; ++i) out += std::to_string(data[i]) + ",";
        out += "\n";
    }
    // Subkey names are gathered and the handle is closed before recursing. As a result, only one
    // handle is open at a time however deep the tree goes.
    std::vector<std::wstring> subkeys;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.emplace_back(name, nameLength);
    }
    RegCloseKey(key);
    // Depth-first in enumeration order. Two dumps are equal only when keys, value names, types,
    // bytes and their order all match, and that equality is what the tests mean by an exact undo.
    for (const std::wstring& subkey : subkeys) Dump(root, view, path + L"\\" + subkey, out);
}

// Reads the whole file as bytes; a missing file yields an empty string.
std::string FileText(const std::string& path) {
    std::ifstream in(std::filesystem::path(Widen(path)), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncates and rewrites in binary mode, so the journal text written back keeps its exact line
// endings.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(std::filesystem::path(Widen(path)), std::ios::binary | std::ios::trunc) << text;
}

// Fills the real machine registry with a known state for each test. The x64 view lists alpha,
// bravo and a manifest that was never written, with bravo active. The x86 view lists only alpha
// and has no ActiveRuntime. One implicit layer is registered under HKLM.
class JournalTest : public testing::Test {
protected:
    void SetUp() override {
        alpha64 = WriteLoadableRuntime(dir, "x64/alpha/alpha", "Alpha");
        bravo64 = WriteLoadableRuntime(dir, "x64/bravo/bravo", "Bravo");
        alpha32 = WriteLoadableRuntime(dir, "x86/alpha/alpha", "Alpha", "negotiate_x86");
        // hand64 is written but left unregistered, so that the register command has something to
        // add.
        hand64 = WriteLoadableRuntime(dir, "x64/hand/hand", "By Hand");
        // Only a path: no file is written, so this registration is stale from the start.
        gone64 = dir.PathOf("x64/gone/gone.json");
        for (const std::string& path : {alpha64, bravo64, gone64}) keys64.Register(path);
        keys64.SetActive(bravo64);
        keys32.Register(alpha32);
        dir.Write("layer/layer.dll", StubDllBytes("layer_x64"));
        layer = dir.Write("layer/layer.json",
                          "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": \"XR_APILAYER_test_journal\", "
                          "\"library_path\": \".\\\\layer.dll\", \"api_version\": \"1.0\", \"implementation_version\": \"1\", "
                          "\"disable_environment\": \"D\"}}");
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr);
        const DWORD zero = 0;
        // The value name is the layer manifest's path and its DWORD is 0; the key is opened in
        // this process's default view.
        RegSetValueExW(key, Widen(layer).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
        RegCloseKey(key);
    }

    // Both the default view and the 32-bit view of Software\Khronos, appended into one string that
    // tests compare before and after a command.
    std::string Registry() const {
        std::string out;
        Dump(HKEY_LOCAL_MACHINE, 0, L"Software\\Khronos", out);
        Dump(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"Software\\Khronos", out);
        return out;
    }
    // Where tolvanectl is expected to keep its journal under the redirected LOCALAPPDATA.
    std::string Journal() const { return dir.PathOf("local/Tolvane/changes.jsonl"); }

    MachineOpenXrKeys keys64{RegistryView::Bits64}, keys32{RegistryView::Bits32};
    TempDir dir;
    // Declared after dir, so dir already exists when its PathOf value is taken. Child processes
    // inherit the variable and write their journal into the scratch folder.
    ScopedVariable localAppData{"LOCALAPPDATA", dir.PathOf("local")};
    std::string alpha64, bravo64, alpha32, hand64, gone64, layer;
};

TEST_F(JournalTest, EveryWriteCommandIsRecordedAndUndoneExactly) {
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"set, a REG_SZ replaced", "set alpha"},
        {"set in both views, one without ActiveRuntime", "set alpha --arch both"},
        {"unset", "unset"},
        {"unset in both views, one without ActiveRuntime", "unset --arch both"},
        {"register", "register \"" + hand64 + "\" --arch both"},
        {"forget", "forget bravo"},
        {"forget a registration whose manifest is gone", "forget \"" + gone64 + "\" --arch x64"},
        {"layers disable", "layers disable XR_APILAYER_test_journal"},
    };
    // Undo is itself a journaled change, so each round takes two numbers. The first command is
    // change 1 and its undo is change 2; the next command is change 3, and so on.
    uint64_t number = 0;
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // Every undo must restore the snapshot, so each command starts from the fixture's state.
        const std::string before = Registry();
        const ChildResult change = Ctl(command);
        ASSERT_EQ(change.exitCode, 0u) << change.error;
        // Guards against a command that changes nothing, which would make the later equality prove
        // nothing.
        EXPECT_NE(Registry(), before);
        const ChildResult history = Ctl("history --json");
        EXPECT_EQ(history.exitCode, 0u) << history.error;
        EXPECT_NE(history.output.find("\"number\": " + std::to_string(++number) + ","), std::string::npos) << history.output;
        // Only the verb is matched. For "layers disable ..." the text cut at the first space gives
        // "tolvanectl layers".
        EXPECT_NE(history.output.find("\"command\": \"tolvanectl " + command.substr(0, command.find(' '))),
                  std::string::npos);

        const ChildResult undo = Ctl("undo");
        EXPECT_EQ(undo.exitCode, 0u) << undo.error;
        EXPECT_NE(undo.output.find("undid change " + std::to_string(number)), std::string::npos) << undo.output;
        ++number;
        EXPECT_EQ(Registry(), before);
    }
    // The plain history names the 32-bit view by its WOW6432Node path. It also shows the REG_SZ
    // that "set alpha" replaced.
    const ChildResult history = Ctl("history");
    EXPECT_NE(history.output.find("HKLM\\Software\\WOW6432Node\\Khronos\\OpenXR\\1\\ActiveRuntime\r\n"), std::string::npos)
        << history.output;
    EXPECT_NE(history.output.find("before  REG_SZ \"" + bravo64 + "\""), std::string::npos);
}

TEST_F(JournalTest, UndoRefusesAfterAnOutsideChangeUntilForced) {
    const std::string before = Registry();
    ASSERT_EQ(Ctl("set alpha").exitCode, 0u);
    // An outside write changes both the type and the data of ActiveRuntime after the journal
    // recorded what set alpha wrote.
    keys64.SetActiveDword(3);
    const std::string outside = Registry();
    const ChildResult refused = Ctl("undo 1");
    // The refusal exits with 5, writes nothing to output, and, as the next check shows, leaves the
    // outside value in place.
    EXPECT_EQ(refused.exitCode, 5u);
    EXPECT_EQ(refused.output, "");
    EXPECT_NE(refused.error.find("tolvanectl: change 1 (tolvanectl set alpha) cannot be undone exactly"), std::string::npos)
        << refused.error;
    // The message shows that set alpha wrote REG_EXPAND_SZ, while the earlier value was REG_SZ.
    EXPECT_NE(refused.error.find("HKLM\\Software\\Khronos\\OpenXR\\1\\ActiveRuntime holds REG_DWORD 3, not REG_EXPAND_SZ"),
              std::string::npos)
        << refused.error;
    EXPECT_EQ(Registry(), outside);
    const ChildResult forced = Ctl("undo 1 --force");
    EXPECT_EQ(forced.exitCode, 0u) << forced.error;
    // The forced undo writes back the recorded earlier value, the REG_SZ bravo, whatever is there
    // now.
    EXPECT_EQ(Registry(), before);
}

TEST_F(JournalTest, AChangeWhoseProcessEndedBetweenRecordAndWrite) {
    for (const bool written : {true, false}) {
        SCOPED_TRACE(written ? "its write was made" : "it was not");
        // Starting without a journal makes set alpha change 1 in both rounds.
        std::filesystem::remove(std::filesystem::path(Widen(Journal())));
        keys64.SetActive(bravo64);
        const std::string before = Registry();
        ASSERT_EQ(Ctl("set alpha").exitCode, 0u);
        const std::string journal = FileText(Journal());
        // Cutting the text at the last "done" record leaves the change recorded but unconfirmed,
        // as if the process ended right after recording it.
        WriteText(Journal(), journal.substr(0, journal.rfind("{\"done\"")));
        // When the write is treated as never made, the registry goes back to bravo, so it already
        // matches the recorded earlier state.
        if (!written) keys64.SetActive(bravo64);
        EXPECT_NE(Ctl("history").output.find("tolvanectl set alpha  (may not have happened"), std::string::npos);
        const ChildResult undo = Ctl("undo");
        EXPECT_EQ(undo.exitCode, 0u) << undo.error;
        // Undo decides from the current registry. A value equal to the recorded later state is
        // undone; one equal to the earlier state is reported as never happened. Both ways exit
        // with 0.
        EXPECT_NE(undo.output.find(written ? "undid change 1" : "never happened"), std::string::npos) << undo.output;
        EXPECT_EQ(Registry(), before);
        // Exit code 3 means there is nothing left to undo, which also shows the unconfirmed entry
        // counts as handled.
        EXPECT_EQ(Ctl("undo").exitCode, 3u) << "nothing left to undo";
    }
}

// The journal is written before the registry. Whenever recording fails, set must exit with 1,
// print "Unable to" on error and leave the registry as it was.
TEST_F(JournalTest, AJournalThatCannotBeWrittenStopsTheWrite) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a folder where the file should be",
         [&] { std::filesystem::create_directories(std::filesystem::path(Widen(Journal()))); }},
        {"100 MiB",
         [&] {
             dir.Write("local/Tolvane/changes.jsonl", "");
             // uint64_t{100} << 20 is 104857600 bytes; the file is grown to that length with no
             // content written.
             std::filesystem::resize_file(std::filesystem::path(Widen(Journal())), uint64_t{100} << 20);
         }},
        {"a file where the folder should be", [&] { dir.Write("local/Tolvane", "x"); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        // The scratch local folder is cleared so that one case's file or folder does not change
        // the next case.
        std::filesystem::remove_all(std::filesystem::path(Widen(dir.PathOf("local"))));
        prepare();
        const std::string before = Registry();
        const ChildResult set = Ctl("set alpha");
        EXPECT_EQ(set.exitCode, 1u);
        EXPECT_EQ(set.output, "");
        EXPECT_EQ(set.error.rfind("tolvanectl: Unable to ", 0), 0u) << set.error;
        EXPECT_EQ(Registry(), before);
        // history is expected to refuse in the first two cases only; the third case leaves its
        // result unchecked.
        if (name != "a file where the folder should be") {
            EXPECT_EQ(Ctl("history").exitCode, 1u) << "refused to read too";
        }
    }
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    // The search restarts one character after each match, so overlapping matches count: "aaa"
    // holds "aa" twice.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST_F(JournalTest, FixRemovesStaleEntriesAndUndoPutsThemBack) {
    // A second stale registration, in the x86 view, gives doctor two entry-stale findings, one per
    // view.
    keys32.Register(dir.PathOf("x86/gone/gone.json"));
    const std::string before = Registry();
    const ChildResult doctor = Ctl("doctor --json");
    ASSERT_EQ(Count(doctor.output, "\"id\": \"entry-stale\""), 2u) << doctor.output;
    EXPECT_NE(doctor.output.find("\"fix\": \"remove this value under AvailableRuntimes; the manifest is gone\""),
              std::string::npos);
    EXPECT_NE(doctor.output.find("\"fix\": null"), std::string::npos) << "a finding without a repair says so";
    // Every finding carries a fix key, set to null when there is no repair.
    EXPECT_EQ(Count(doctor.output, "\"fix\": "), Count(doctor.output, "\"id\": "));
    EXPECT_NE(Ctl("doctor").output.find("fix: tolvanectl fix entry-stale"), std::string::npos);

    const ChildResult dry = Ctl("fix --dry-run");
    EXPECT_EQ(dry.exitCode, 0u) << dry.error;
    EXPECT_NE(dry.output.find("HKLM\\Software\\WOW6432Node\\Khronos\\OpenXR\\1\\AvailableRuntimes\\" +
                              dir.PathOf("x86/gone/gone.json") + ": REG_DWORD 0 -> absent"),
              std::string::npos)
        << dry.output;
    EXPECT_EQ(Registry(), before);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(Widen(Journal())))) << "a dry run records nothing";

    // Limited to x64, this fixes one finding. Because the dry run left no journal, it becomes
    // change 1.
    const ChildResult x64 = Ctl("fix entry-stale --arch x64");
    EXPECT_EQ(x64.exitCode, 0u) << x64.error;
    EXPECT_NE(x64.output.find("fixed 1 finding as change 1"), std::string::npos) << x64.output;
    const ChildResult after = Ctl("doctor --json");
    EXPECT_EQ(Count(after.output, "\"id\": \"entry-stale\""), 1u) << "the x86 view's is left";
    EXPECT_LE(Count(after.output, "\"severity\": \"error\""), Count(doctor.output, "\"severity\": \"error\""));
    // Only alpha and bravo remain registered in the x64 view.
    EXPECT_EQ(keys64.RegisteredNames().size(), 2u);
    // Repeating a fix with nothing left to fix exits with 3, the same code undo uses when nothing
    // is left.
    EXPECT_EQ(Ctl("fix entry-stale --arch x64").exitCode, 3u);
    EXPECT_EQ(Ctl("fix").exitCode, 0u);
    EXPECT_EQ(Count(Ctl("doctor --json").output, "\"id\": \"entry-stale\""), 0u);

    // Two undos reverse the two fixes, most recent first, bringing back both stale values.
    EXPECT_EQ(Ctl("undo").exitCode, 0u);
    EXPECT_EQ(Ctl("undo").exitCode, 0u);
    EXPECT_EQ(Registry(), before);
}

TEST_F(JournalTest, FixRemovesTheUsersValueOfALayerRegisteredTwice) {
    const wchar_t* const userKey = L"Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit";
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, userKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD zero = 0;
    RegSetValueExW(key, Widen(layer).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    RegCloseKey(key);
    // Snapshot of the HKCU copy, taken in the default view only.
    const auto user = [&] {
        std::string out;
        Dump(HKEY_CURRENT_USER, 0, L"Software\\Khronos", out);
        return out;
    };
    const std::string before = Registry() + user();

    const ChildResult doctor = Ctl("doctor --json");
    EXPECT_NE(doctor.output.find("\"fix\": \"remove this value under HKCU; the one under HKLM stays\""), std::string::npos)
        << doctor.output;
    const ChildResult dry = Ctl("fix layer-registered-twice --dry-run");
    EXPECT_EQ(dry.exitCode, 0u) << dry.error;
    // The HKCU value is planned for removal exactly once, even though both views report the
    // duplicate.
    EXPECT_EQ(Count(dry.output, "HKCU\\Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit\\" + layer + ": REG_DWORD 0 -> absent"),
              1u)
        << "once, though both views find it: " << dry.output;
    EXPECT_EQ(Registry() + user(), before);

    const ChildResult fix = Ctl("fix layer-registered-twice");
    EXPECT_EQ(fix.exitCode, 0u) << fix.error;
    EXPECT_EQ(Ctl("doctor --json").output.find("layer-registered-twice"), std::string::npos);
    // Emptiness of the HKLM snapshot is the only thing checked here.
    EXPECT_NE(Registry(), "") << "HKLM keeps the layer";
    EXPECT_EQ(Ctl("undo").exitCode, 0u);
    EXPECT_EQ(Registry() + user(), before);
    // Removes the HKCU Implicit key created above; its parent keys stay.
    RegDeleteKeyExW(HKEY_CURRENT_USER, userKey, 0, 0);
}

}  // namespace
