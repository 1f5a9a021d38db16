// The human and JSON forms of list and status for listings read from real manifests. The JSON
// is read back by our own reader here; tests/ctl/commands/list_json_test.py reads the program's output
// with Python's.

#include <gtest/gtest.h>

#include "ctl/reports/doctor_report.hpp"
#include "ctl/reports/json_forms.hpp"
#include "ctl/reports/list_report.hpp"
#include "ctl/reports/status_report.hpp"
#include "ctl/views/arch.hpp"
#include "platform/json/reader.hpp"
#include "platform/base/text.hpp"
#include "platform/base/text_table.hpp"
#include "tests/support/current_directory.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Stores each UTF-16 unit as two bytes, low byte first, and adds no terminator; callers that need
// one put "\0" in the text. For example, u"a" becomes {0x61, 0x00}.
RegistryValue Utf16Value(uint32_t type, std::u16string_view text) {
    RegistryValue value{type, {}};
    for (const char16_t unit : text) {
        value.data.push_back(static_cast<uint8_t>(unit & 0xFF));
        value.data.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return value;
}

RegistryValue Bytes(uint32_t type, std::vector<uint8_t> data) { return RegistryValue{type, std::move(data)}; }

// Four little-endian bytes with only the lowest set, so it covers values 0 to 255.
RegistryValue Dword(uint8_t low) { return Bytes(RegistryDwordType, {low, 0, 0, 0}); }

// Relative paths from the test's folder, so that the table's columns are known.
class ReportsTest : public testing::Test {
protected:
    // Writes one manifest, makes it x64's active runtime as REG_EXPAND_SZ with a relative path,
    // and also registers gone.json, which is never written, with DWORD 1 data. x86 keeps a default
    // registration whose key is not opened, so its listing is empty. The relative paths resolve
    // because the test runs inside dir.
    void SetUp() override {
        WriteRuntime(dir, "steamxr", "SteamVR");
        OpenXrRegistration x64;
        x64.available.keyOpened = true;
        x64.active = {true, 0, Utf16Value(RegistryExpandStringType, u"steamxr.json")};
        x64.available.entries = {{"steamxr.json", Dword(0)}, {"gone.json", Dword(1)}};
        OpenXrRegistration x86;
        x86.view = RegistryView::Bits32;
        listings = {ListRuntimes(x64), ListRuntimes(x86)};
    }

    TempDir dir;
    // Declared after dir, so the folder exists before the test changes into it; members are
    // destroyed in reverse order, so the test leaves the folder before it is removed.
    CurrentDirectory inDir{dir.Path()};
    std::vector<RuntimeListing> listings;
};

// The active entry carries "*". The missing manifest gets no index, name, family or library, and
// its DWORD 1 data is shown as hidden.
TEST_F(ReportsTest, ListTableMarksTheActiveEntry) {
    EXPECT_EQ(ListTable(RegistryViews(listings)),
              "x64 (64-bit applications): 2 runtimes registered\n"
              "     INDEX  NAME     FAMILY  DATA                  MANIFEST      LIBRARY      STATE\n"
              "  *  0      SteamVR  steam   REG_DWORD 0           steamxr.json  steamxr.dll  usable\n"
              "     -      -        -       REG_DWORD 1 (hidden)  gone.json     -            manifest missing\n"
              "\n"
              "x86 (32-bit applications): no runtime registered\n");
}

// TYPE is the type of the ActiveRuntime value, and REGISTERED says whether that path is a
// registered entry and at which index. The x86 view without a key gives "no key" and dashes.
TEST_F(ReportsTest, StatusTableSaysWhatActiveRuntimeNames) {
    EXPECT_EQ(StatusTable(RegistryViews(listings)),
              "ARCH  TYPE           REGISTERED    NAME     STATE   VALUE\n"
              "x64   REG_EXPAND_SZ  yes, index 0  SteamVR  usable  steamxr.json\n"
              "x86   no key         no            -        -       -\n");
}

// The member names of a list entry are checked in order; the loader's members are absent until the
// entry is judged. In status, x86 has no active runtime, so its "runtime" is null.
TEST_F(ReportsTest, JsonDocumentsHaveTheirMembers) {
    const std::optional<JsonValue> list = ReadJson(ListJson(RegistryViews(listings)));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->Find("schema")->ToText(), "1");
    const auto views = list->Member("views")->ArrayElements();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[1].Find("arch")->StringValue(), "x86");
    EXPECT_TRUE(views[1].Find("runtimes")->ArrayElements().empty());
    const JsonValue& entry = views[0].Find("runtimes")->ArrayElements()[0];
    std::vector<std::string> names;
    for (const JsonMember& member : entry.ObjectMembers()) names.emplace_back(member.name);
    EXPECT_EQ(names, (std::vector<std::string>{"index", "name", "manifestPath", "libraryPath", "family", "active",
                                               "registryData", "hidden", "state", "error"}))
        << "loaderLoads and loaderReason only once judged";

    const std::optional<JsonValue> status = ReadJson(StatusJson(RegistryViews(listings)));
    ASSERT_TRUE(status);
    const JsonValue& x64 = status->Member("views")->ArrayElements()[0];
    EXPECT_EQ(x64.Find("activeRuntime.type")->StringValue(), "REG_EXPAND_SZ");
    EXPECT_EQ(x64.Find("activeRuntime.value")->StringValue(), "steamxr.json");
    EXPECT_TRUE(x64.Find("usable")->BooleanValue());
    EXPECT_EQ(x64.Find("runtime.name")->StringValue(), "SteamVR");
    EXPECT_EQ(status->Member("views")->ArrayElements()[1].Find("runtime")->Kind(), JsonKind::Null);
}

// A view of files (Linux's): where each manifest was found for the data, which file the loader
// takes in the heading and the status, and on a console the same stacked form as the registry's.
TEST_F(ReportsTest, AViewOfFilesSaysWhereEachWasFoundAndWhatTheLoaderTakes) {
    // The x64 listing is reused as a Machine view and paired with the active file, its kind
    // ("link") with its target, and the place each manifest was found. The table drops the DATA
    // column for FOUND IN, and its heading says "installed" and which file the loader takes.
    RuntimeListing machine = listings[0];
    machine.view = RegistryView::Machine;
    const std::string file = "/home/ada/.config/openxr/1/active_runtime.json";
    const std::vector<RuntimeView> views = {
        {machine, FileViewFacts{file, ActiveFileKind{"link", "steamxr.json"}, {"/usr/share/openxr/1", "Steam library /s"}}}};
    const std::string arch(ArchName(RegistryView::Machine));
    EXPECT_EQ(ListTable(views),
              arch + ": 2 runtimes installed; the loader takes " + file + "\n" +
                  "     INDEX  NAME     FAMILY  MANIFEST      LIBRARY      FOUND IN             STATE\n"
                  "  *  0      SteamVR  steam   steamxr.json  steamxr.dll  /usr/share/openxr/1  usable\n"
                  "     -      -        -       gone.json     -            Steam library /s     manifest missing\n");
    // At width 60 each entry is stacked as labelled lines, with "found in" indented, instead of a
    // table row; no registry data appears.
    const std::string narrow = ListTable(views, 60);
    EXPECT_NE(narrow.find("\n            found in  /usr/share/openxr/1\n"), std::string::npos) << narrow;
    EXPECT_EQ(narrow.find("REG_DWORD"), std::string::npos) << narrow;

    // For files the status table says LISTED instead of REGISTERED, shows the kind in TYPE, and
    // shows the active file followed by its target.
    const std::string status = StatusTable(views);
    EXPECT_NE(status.find("ARCH    TYPE  LISTED        NAME     STATE   FILE"), std::string::npos) << status;
    EXPECT_NE(status.find("link  yes, index 0  SteamVR  usable  " + file + "  steamxr.json\n"), std::string::npos)
        << status;
    const std::optional<JsonValue> json = ReadJson(StatusJson(views));
    ASSERT_TRUE(json);
    const JsonValue& view = json->Member("views")->ArrayElements()[0];
    EXPECT_EQ(view.Find("activeFile")->StringValue(), file);
    EXPECT_EQ(view.Find("activeRuntime.type")->StringValue(), "link");
    // A view of files reports keyFound as true.
    EXPECT_TRUE(view.Find("keyFound")->BooleanValue());
    EXPECT_EQ(ReadJson(ListJson(views))->Find("views")->ArrayElements()[0].Find("activeFile")->StringValue(), file);
}

// The loader's verdict, once judged: the human state names it, the JSON carries it.
TEST_F(ReportsTest, TheLoadersVerdictIsTheState) {
    // The loader's short reason replaces "usable" in the human state of the first entry. The
    // second entry already has a state of its own ("manifest missing"), and that is what is shown.
    listings[0].runtimes[0].loader = LoaderJudgement{false, "The library is built for x86, but ...", "32-bit library"};
    listings[0].runtimes[1].loader = LoaderJudgement{false, "No file exists at this path.", "manifest missing"};
    EXPECT_NE(ListTable(RegistryViews(listings)).find("steamxr.dll  loader rejects: 32-bit library\n"), std::string::npos)
        << ListTable(RegistryViews(listings));
    EXPECT_NE(ListTable(RegistryViews(listings)).find("gone.json     -            manifest missing\n"), std::string::npos)
        << "Tolvane's own state first";
    EXPECT_NE(StatusTable(RegistryViews(listings)).find("SteamVR  loader rejects: 32-bit library  steamxr.json"), std::string::npos)
        << StatusTable(RegistryViews(listings));
    const std::optional<JsonValue> list = ReadJson(ListJson(RegistryViews(listings)));
    ASSERT_TRUE(list);
    const JsonValue& entry = list->Member("views")->ArrayElements()[0].Find("runtimes")->ArrayElements()[0];
    // In JSON the state stays as read, and the verdict goes into loaderLoads and loaderReason.
    EXPECT_EQ(entry.Find("state")->StringValue(), "usable") << "Tolvane's state stays what it was";
    EXPECT_FALSE(entry.Find("loaderLoads")->BooleanValue());
    EXPECT_EQ(entry.Find("loaderReason")->StringValue(), "The library is built for x86, but ...");
    // An accepted entry's empty reason is written as null.
    listings[0].runtimes[0].loader = LoaderJudgement{true, "", ""};
    EXPECT_EQ(ReadJson(ListJson(RegistryViews(listings)))->Find("views")->ArrayElements()[0].Find("runtimes")->ArrayElements()[0]
                  .Find("loaderReason")->Kind(),
              JsonKind::Null);
}

// The human forms on consoles of several widths, and redirected (0: no width): lines stay
// shorter than the console, paths give way in the middle, names never.
TEST(ReportWidths, ListStatusAndDoctorFitTheConsole) {
    // The long relative path forces shortening at narrow widths.
    TempDir dir;
    CurrentDirectory inDir{dir.Path()};
    const std::string folder = "Program Files (x86)/Vendor Virtual Reality Runtime/steamapps/common/OpenXR Runtime";
    WriteRuntime(dir, folder + "/runtime_manifest_win64", "Vendor VR");
    const std::string manifest = folder + "/runtime_manifest_win64.json";
    OpenXrRegistration x64;
    x64.available.keyOpened = true;
    x64.active = {true, 0, Utf16Value(RegistryStringType, Utf8ToUtf16(manifest))};
    x64.available.entries = {{manifest, Dword(0)}};
    const std::vector<RuntimeListing> listings = {ListRuntimes(x64)};
    DoctorReport doctor;
    doctor.views.push_back({RegistryView::Bits64, false,
                            {{"library-wrong-machine", Severity::Error, dir.PathOf(folder + "/runtime.dll"),
                              "The library is built for x86, but x64 applications load only x64 libraries; it cannot "
                              "be loaded by any of them.",
                              "Make the runtime's x64 manifest the active one for the x64 view, or reinstall the "
                              "runtime."}}});

    // At each width, every form must keep its name whole. Lines must be narrower than the width
    // when it is 80 or more, or when it is non-zero and the form wraps; the status table is not
    // held to this at 40. Width 0 must show no shortening mark. Widths under 120, and the status
    // table even at 120, must show one.
    for (const size_t width : {40u, 80u, 120u, 0u}) {
        SCOPED_TRACE(width);
        const struct {
            std::string text;
            std::string name;  // what must stay whole
            bool wraps;        // its lines fit at every width; status's whole columns do not at 40
        } forms[] = {{ListTable(RegistryViews(listings), width), "Vendor VR", true},
                     {StatusTable(RegistryViews(listings), width), "Vendor VR", false},
                     {DoctorText(doctor, width), "library-wrong-machine", true}};
        for (const auto& form : forms) {
            const std::string& text = form.text;
            EXPECT_NE(text.find(form.name), std::string::npos) << text;
            // Walks the text line by line, splitting at each newline.
            for (size_t begin = 0; begin < text.size();) {
                const size_t end = text.find('\n', begin);
                const std::string line = text.substr(begin, end - begin);
                begin = end + 1;
                if (width >= 80 || (width > 0 && form.wraps)) {
                    EXPECT_LT(DisplayWidth(line), width) << text;
                }
            }
            if (width == 0) {
                EXPECT_EQ(text.find("\u2026"), std::string::npos) << text;
            } else if (width < 120 || !form.wraps) {
                EXPECT_NE(text.find("\u2026"), std::string::npos) << "shortened at " << width << ":\n" << text;
            }
        }
    }
    // Redirected (width 0), the manifest path and the doctor's whole sentence appear unshortened.
    EXPECT_NE(ListTable(RegistryViews(listings), 0).find(manifest), std::string::npos) << "redirected: in full";
    EXPECT_NE(DoctorText(doctor, 0).find("it cannot be loaded by any of them."), std::string::npos);
}

// The document of one value: {"type": ..., "value": ...} as the writer lays it out.
std::string ValueDocument(const char* type, const std::string& value) {
    // Two-space indent and a closing newline, as the writer produces for a single object.
    return std::string("{\n  \"type\": \"") + type + "\",\n  \"value\": " + value + "\n}\n";
}

// DWORD and QWORD are read as little-endian numbers: the QWORD with only byte 4 set is 2^32 =
// 4294967296. REG_SZ loses its terminator and has its backslash escaped. REG_MULTI_SZ splits at
// terminators and drops the final empty string. Binary data, and a DWORD too short to read, become
// lower-case hex text. REG_NONE with no data becomes "".
TEST(RegistryValueJson, EachTypeAsItsKindOfValue) {
    const struct {
        RegistryValue value;
        std::string json;
    } cases[] = {
        {Dword(7), ValueDocument("REG_DWORD", "7")},
        {Bytes(RegistryQwordType, {0, 0, 0, 0, 1, 0, 0, 0}), ValueDocument("REG_QWORD", "4294967296")},
        {Utf16Value(RegistryStringType, std::u16string(u"C:\\a.json\0", 10)), ValueDocument("REG_SZ", R"("C:\\a.json")")},
        {Utf16Value(RegistryMultiStringType, std::u16string(u"a\0b\0\0", 5)),
         ValueDocument("REG_MULTI_SZ", "[\n    \"a\",\n    \"b\"\n  ]")},
        {Bytes(RegistryBinaryType, {0x0A, 0xFF}), ValueDocument("REG_BINARY", "\"0aff\"")},
        {Bytes(RegistryDwordType, {1}), ValueDocument("REG_DWORD", "\"01\"")},  // too short for a number
        {Bytes(RegistryNoneType, {}), ValueDocument("REG_NONE", "\"\"")},
    };
    for (const auto& c : cases) {
        JsonWriter json;
        WriteRegistryValue(json, c.value);
        EXPECT_EQ(json.Text(), c.json);
    }
}

}  // namespace
