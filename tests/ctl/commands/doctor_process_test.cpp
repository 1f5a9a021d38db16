// `tolvanectl doctor` started as a process, as a script starts it, on the prefix's real
// registry in both views: its exit codes, its JSON against the catalogue's own verdict, its
// text, and that it only reads.

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/doctor/input.hpp"
#include "platform/json/reader.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/doctor_fixture.hpp"
#include "tests/support/machine_registry_win.hpp"

namespace {

// The path of the built executable is given as a Unix path and turned into the Windows path used
// to start the child process.
const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);

// The child gets an empty standard input and a separate error stream, so stdout and stderr can be
// checked apart. The program path is quoted so that spaces in it survive the command line.
ChildResult Doctor(const std::wstring& arguments = L"") {
    ChildOptions options;
    options.input = std::string();
    options.separateError = true;
    return RunChild(L"\"" + ctlPath + L"\" doctor" + (arguments.empty() ? L"" : L" " + arguments), options);
}

// The fixture holds the machine-wide OpenXR keys of both registry views, plus a scratch folder of
// runtime files.
class TolvanectlDoctorTest : public testing::Test {
protected:
    // The stub library is copied as rt.dll next to a manifest that names it by the relative path
    // ".\rt.dll". The manifest's path is returned, ready to register.
    std::string Runtime(const std::string& folder, const std::string& stub, const std::string& name = "Vendor VR") {
        files.CopyStub(stub, folder + "/rt.dll");
        return files.WriteManifest(folder + "/m.json", name, ".\\rt.dll");
    }

    // The manifest is registered first and then made the active runtime of that view.
    void Activate(const MachineOpenXrKeys& keys, const std::string& manifest) {
        keys.Register(manifest);
        keys.SetActive(manifest);
    }

    MachineOpenXrKeys keys64{RegistryView::Bits64};
    MachineOpenXrKeys keys32{RegistryView::Bits32};
    DoctorFiles files;
};

// The exit code is six when any finding in the views checked is an error. --arch limits which
// views are checked, so the same keys can exit with zero or six depending on it. A missing 32-bit
// runtime is only a note. Usage errors exit with two.
TEST_F(TolvanectlDoctorTest, ExitsWithSixWhenAFindingIsAnError) {
    const std::string good64 = Runtime("good64", "negotiate_x64");
    const std::string good32 = Runtime("good32", "negotiate_x86");
    const std::string wrong64 = Runtime("wrong64", "negotiate_x86");
    const struct {
        const char* label;
        std::string x64, x86;  // the active manifests; "" for none
        std::wstring arguments;
        DWORD code;
    } cases[] = {
        {"both views well", good64, good32, L"", 0},
        {"no 32-bit runtime, which is only a note", good64, "", L"", 0},
        {"an x86 library for x64 applications", wrong64, good32, L"", 6},
        {"the same, for the x86 view alone", wrong64, good32, L"--arch x86", 0},
        {"an x64 library for x86 applications", good64, good64, L"--arch both", 6},
        {"the same, for the x64 view alone", good64, good64, L"--arch x64", 0},
        {"no runtime at all", "", "", L"", 6},
        {"an unknown architecture", good64, good32, L"--arch arm", 2},
        {"an operand", good64, good32, L"x64", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Both views are cleared before each case, so no keys from one case carry into the next.
        keys64.RemoveKeys();
        keys32.RemoveKeys();
        if (!c.x64.empty()) Activate(keys64, c.x64);
        if (!c.x86.empty()) Activate(keys32, c.x86);
        const ChildResult result = Doctor(c.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, c.code) << result.output << result.error;
        // For a usage error, standard output stays empty. rfind at position 0 checks that standard
        // error begins with the prefix.
        if (c.code == 2) {
            EXPECT_EQ(result.output, "");
            EXPECT_EQ(result.error.rfind("tolvanectl: ", 0), 0u) << result.error;
        } else {
            EXPECT_EQ(result.error, "") << "a verdict is no error of the program";
            EXPECT_NE(result.output, "");
        }
    }
}

TEST_F(TolvanectlDoctorTest, JsonSaysWhatTheCatalogueSays) {
    // The x64 runtime uses the "plain_x64" stub. The first x64 finding is expected to be
    // library-no-negotiate-export. A manifest that does not exist is also registered.
    Activate(keys64, Runtime("x64", "plain_x64"));
    keys64.Register(files.Path("gone/m.json"));
    keys32.Register(Runtime("x86", "negotiate_x86"));

    const ChildResult result = Doctor(L"--json");
    ASSERT_EQ(result.exitCode, 6u) << result.error;
    // The expected report is built in this process, after the child has run, from the same
    // registry views. The JSON is compared field by field against it.
    const DoctorReport expected = Diagnose(ReadDoctorInput({RegistryView::Bits64, RegistryView::Bits32}));
    const std::optional<JsonValue> document = ReadJson(result.output);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Member("schema")->ToText(), "1");
    const auto views = document->Member("views")->ArrayElements();
    ASSERT_EQ(views.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(views[i].Member("arch")->StringValue(), i == 0 ? "x64" : "x86");
        EXPECT_EQ(views[i].Member("activeRuntimeLoads")->BooleanValue(), expected.views[i].activeRuntimeLoads);
        const auto findings = views[i].Member("findings")->ArrayElements();
        ASSERT_EQ(findings.size(), expected.views[i].findings.size());
        for (size_t f = 0; f < findings.size(); ++f) {
            const Finding& finding = expected.views[i].findings[f];
            EXPECT_EQ(findings[f].Member("id")->StringValue(), finding.id);
            EXPECT_EQ(findings[f].Member("severity")->StringValue(), SeverityName(finding.severity));
            EXPECT_EQ(findings[f].Member("subject")->StringValue(), finding.subject);
            EXPECT_EQ(findings[f].Member("message")->StringValue(), finding.message);
            EXPECT_EQ(findings[f].Member("advice")->StringValue(), finding.advice);
        }
    }
    // The first x64 finding must be the missing negotiation export, which pins the order of the
    // findings as well as their content.
    EXPECT_EQ(views[0].Member("findings")->ArrayElements()[0].Member("id")->StringValue(), "library-no-negotiate-export");
    EXPECT_EQ(document->Member("findings")->ArrayElements().size(), expected.general.size());
}

// Only the x64 view is asked for. The text has a heading for that view, errors before warnings,
// CRLF line ends and a closing summary with counts for each severity.
TEST_F(TolvanectlDoctorTest, TextListsEachViewErrorsFirstThenSumsUp) {
    Activate(keys64, Runtime("x64", "negotiate_x86"));
    keys64.Register(files.Path("gone/m.json"));
    const ChildResult result = Doctor(L"--arch x64");
    ASSERT_EQ(result.exitCode, 6u);
    const std::string& text = result.output;
    const size_t heading = text.find("x64 (64-bit applications): the active runtime does not load\r\n");
    const size_t error = text.find("  error    library-wrong-machine");
    const size_t warning = text.find("  warning  entry-stale");
    ASSERT_NE(heading, std::string::npos) << text;
    ASSERT_NE(error, std::string::npos) << text;
    ASSERT_NE(warning, std::string::npos) << text;
    EXPECT_LT(heading, error);
    EXPECT_LT(error, warning);
    EXPECT_NE(text.find("\r\n1 error, 1 warning, 0 notes: x64 applications do not get the active runtime.\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("x86 (32-bit applications)"), std::string::npos) << "only the view asked for";
}

TEST_F(TolvanectlDoctorTest, OnlyReads) {
    // The "marking" stub is used because the last check looks for an "rt.dll.loaded" file next to
    // it. The failure message of that check treats such a file as a sign the library was loaded.
    files.CopyStub("marking_x64", "rt/rt.dll");
    const std::string manifest = files.WriteManifest("rt/m.json", "Marking", ".\\rt.dll");
    Activate(keys64, manifest);
    // The 32-bit active value is stored as a DWORD instead of a string. The check then compares
    // both the value's type and its bytes after the run.
    keys32.SetActiveDword(3);
    const std::optional<RawValue> before64 = keys64.Active(), before32 = keys32.Active();
    const std::vector<std::string> names = keys64.RegisteredNames();

    // The run finds errors, so it exits with six, but the registry values and the registered names
    // must be the same as before.
    EXPECT_EQ(Doctor().exitCode, 6u);
    EXPECT_EQ(keys64.Active()->bytes, before64->bytes);
    EXPECT_EQ(keys32.Active()->type, before32->type);
    EXPECT_EQ(keys32.Active()->bytes, before32->bytes);
    EXPECT_EQ(keys64.RegisteredNames(), names);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::u8path(files.Path("rt/rt.dll.loaded"))))
        << "tolvanectl loaded the runtime's library";
}

}  // namespace
