/*
 * Tests AddRuntimeFromManifest, which reads a manifest from disk and appends at most one TOXR_Item
 * to the global RuntimeList. The fixture empties that list around each test. It writes each
 * manifest with a library file in a bin folder beside it, so cases differ only in the bytes given.
 * The cases cover text encodings, library lookup in the current directory and then in the
 * manifest's folder, name fallbacks and conversions, and the exceptions for bad JSON or values.
 * They also cover the size limit, deep nesting and the active flag, which is compared against a
 * path that is already lower-cased.
 */
#include "catalogue/runtimes/manifest_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "catalogue/loader/manifest_text.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "tests/support/current_directory.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

// A JSON string literal for any text, paths with backslashes included.
std::string Quoted(std::string_view text) {
    // Only the quote and the backslash get a backslash put before them. Every other byte, control
    // characters included, is copied as is, so a tab in a name becomes a raw tab inside the
    // string.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string Manifest(std::string_view name, std::string_view library) {
    // Uses CRLF line endings throughout; the lf-only case strips them to get the other form.
    return "{\r\n  \"file_format_version\": \"1.0.0\",\r\n  \"runtime\": {\r\n    \"name\": " + Quoted(name) +
           ",\r\n    \"library_path\": " + Quoted(library) + "\r\n  }\r\n}\r\n";
}

std::string Utf16Bytes(std::string_view utf8, bool bigEndian) {
    // A byte order mark comes first. Each UTF-16 unit is then written as two bytes, with the high
    // byte first only when bigEndian is set. For example, 0x0041 gives 00 41 big-endian and 41 00
    // little-endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : Utf8ToUtf16(utf8)) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Going through u8string makes std::filesystem read the bytes as UTF-8 rather than in the narrow
// native encoding. Paths with non-ASCII folders stay correct this way.
fs::path Utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string SwapSlashes(std::string path) {
    for (char& c : path) c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    return path;
}

class ManifestReader : public ::testing::Test {
protected:
    // RuntimeList is global state shared with the code under test, so it is emptied both before
    // and after each test.
    void SetUp() override { RuntimeList.clear(); }
    void TearDown() override { RuntimeList.clear(); }

    // Writes a manifest and a library beside it; returns the manifest's path.
    std::string WriteRuntime(std::string_view manifestBytes, std::string_view folder = "rt") const {
        // The library always goes to folder/bin/runtime.dll. Giving each case a separate folder
        // keeps their manifests and libraries apart.
        const std::string base = std::string(folder) + "/";
        dir.Write(base + "bin/runtime.dll", "MZ");
        return dir.Write(base + "manifest.json", manifestBytes);
    }

    // The one record that the call appended, or a failure.
    const TOXR_Item& OnlyRecord() const {
        // EXPECT rather than ASSERT, because this returns a reference. The static empty item keeps
        // that reference valid when nothing was appended.
        EXPECT_EQ(RuntimeList.size(), 1u);
        static const TOXR_Item none{};
        return RuntimeList.empty() ? none : RuntimeList.back();
    }

    TempDir dir;
};

TEST_F(ManifestReader, AppendsTheRecordWithItsFields) {
    // An earlier record shows that the call appends and leaves existing records as they were.
    RuntimeList.push_back(TOXR_Item{true, "earlier.json", "Earlier", 3});
    const std::string path = WriteRuntime(Manifest("  Varjo OpenXR\t", "bin/runtime.dll"));
    // The path lower-cased never equals "none", so the new record is inactive.
    AddRuntimeFromManifest(path, "none");
    ASSERT_EQ(RuntimeList.size(), 2u);
    EXPECT_TRUE(RuntimeList[0].Active);
    EXPECT_EQ(RuntimeList[0].ManifestPath, "earlier.json");
    EXPECT_EQ(RuntimeList[0].Name, "Earlier");
    EXPECT_EQ(RuntimeList[0].IconIndex, 3);
    EXPECT_FALSE(RuntimeList[1].Active);
    EXPECT_EQ(RuntimeList[1].ManifestPath, path);
    // Leading blanks and the trailing tab are trimmed from the name. IconIndex 5 comes from the
    // family table's row that matches this name.
    EXPECT_EQ(RuntimeList[1].Name, "Varjo OpenXR");
    EXPECT_EQ(RuntimeList[1].IconIndex, 5);
}

TEST_F(ManifestReader, ReadsEveryEncodingAlike) {
    // Mixes accented Latin, CJK and a character outside the basic plane, which takes a surrogate
    // pair in UTF-16. "steam" in the name gives icon 1 in every encoding.
    const std::string name = "Über Steam 日本 😀";
    const std::string json = Manifest(name, "./bin/runtime.dll");
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"utf8", json},
        {"utf8-bom", "\xEF\xBB\xBF" + json},
        {"utf16le", Utf16Bytes(json, false)},
        {"utf16be", Utf16Bytes(json, true)},
        {"lf-only", [&] {
             std::string lf = json;
             // Drops every carriage return, leaving only line feeds.
             lf.erase(std::remove(lf.begin(), lf.end(), '\r'), lf.end());
             return lf;
         }()},
    };
    for (const auto& c : cases) {
        RuntimeList.clear();
        AddRuntimeFromManifest(WriteRuntime(c.bytes, c.label), "");
        EXPECT_EQ(OnlyRecord().Name, name) << c.label;
        EXPECT_EQ(OnlyRecord().IconIndex, 1) << c.label;
    }
}

TEST_F(ManifestReader, PassesLegacyBytesThroughUnchanged) {
    // Bytes that don't form valid UTF-8 come back in Name byte for byte, not replaced or
    // converted.
    AddRuntimeFromManifest(WriteRuntime(Manifest("Caf\xE9 \xC4rger", "bin/runtime.dll")), "");
    EXPECT_EQ(OnlyRecord().Name, "Caf\xE9 \xC4rger");
}

// A library is kept only if a file exists where the path leads. A leading "./" or ".\" is dropped
// and the rest trimmed again. Slashes may go either way, and an absolute path is used as it
// stands. A directory, a drive-relative path, or an empty or blank path (which names the folder)
// are all refused. "../rt/..." leads back into rt, while a bare name is not looked for in bin.
TEST_F(ManifestReader, ResolvesLibraryPathsBesideTheManifest) {
    const std::string absolute = dir.Write("elsewhere/abs.dll", "MZ");
    const struct {
        std::string library;
        bool kept;
    } cases[] = {
        {"./bin/runtime.dll", true},
        {".\\bin\\runtime.dll", true},
        {"bin/runtime.dll", true},
        {" .\\  bin/runtime.dll ", true},   // trimmed again after the prefix goes
        {absolute, true},                   // found as it stands
        {SwapSlashes(absolute), true},
        {"bin/missing.dll", false},
        {"./bin", false},                   // a directory
        {"C:\\no\\such\\runtime.dll", false},
        {"C:bin\\runtime.dll", false},
        {"", false},                        // the folder alone names a directory
        {"   ", false},
        {"../rt/bin/runtime.dll", true},
        {"runtime.dll", false},             // a bare name is not looked for in bin/
    };
    for (const auto& c : cases) {
        RuntimeList.clear();
        AddRuntimeFromManifest(WriteRuntime(Manifest("X", c.library)), "");
        EXPECT_EQ(RuntimeList.size(), c.kept ? 1u : 0u) << c.library;
    }
}

TEST_F(ManifestReader, TriesTheCurrentDirectoryBeforeTheManifestsFolder) {
    const TempDir current;
    current.Write("only-here.dll", "MZ");
    current.Write("sub/nested.dll", "MZ");
    dir.Write("rt/beside.dll", "MZ");
    dir.Write("parent.dll", "MZ");  // beside the manifest's folder, not in it
    // Changes the current directory to current for this test's scope and restores it when inside
    // is destroyed.
    const CurrentDirectory inside(current.Path());
    const struct {
        const char* library;
        bool kept;
    } cases[] = {
        {"only-here.dll", true},
        {"./sub/nested.dll", true},
        {"beside.dll", true},
        {"parent.dll", false},
        {"nowhere.dll", false},
    };
    // Lookup tries the current directory first and then the manifest's own folder. parent.dll sits
    // one level above rt, where neither is searched.
    for (const auto& c : cases) {
        RuntimeList.clear();
        // The same manifest path is rewritten for each case, so only the library name changes.
        AddRuntimeFromManifest(dir.Write("rt/manifest.json", Manifest("Y", c.library)), "");
        EXPECT_EQ(RuntimeList.size(), c.kept ? 1u : 0u) << c.library;
    }
}

// An empty, blank or missing name, or a "Name" key in other letter case, makes Name the manifest
// path. The folder's "SteamLibrary-" prefix then gives icon 1 through that path. So the icon is
// derived from the fallback name.
TEST_F(ManifestReader, FallsBackToThePathForAnEmptyName) {
    const struct {
        const char* label;
        std::string json;
    } cases[] = {
        {"empty", Manifest("", "bin/runtime.dll")},
        {"blank", Manifest(" \t ", "bin/runtime.dll")},
        {"missing", R"({"runtime": {"library_path": "bin/runtime.dll"}})"},
        {"other-case", R"({"runtime": {"Name": "Oculus", "library_path": "bin/runtime.dll"}})"},
    };
    for (const auto& c : cases) {
        RuntimeList.clear();
        const std::string path = WriteRuntime(c.json, std::string("SteamLibrary-") + c.label);
        AddRuntimeFromManifest(path, "");
        EXPECT_EQ(OnlyRecord().Name, path) << c.label;
        EXPECT_EQ(OnlyRecord().IconIndex, 1) << c.label;  // from "steam" in the path
    }
}

// Numbers become their decimal text, booleans become "True" or "False", and 2.5 becomes "2.5E+00".
// A single-quoted name is read as a string. "Meta Steam" gives icon 6 because the "meta" row is
// checked before the "steam" row.
TEST_F(ManifestReader, TurnsNonStringNamesIntoText) {
    const struct {
        const char* name;
        const char* text;
        int32_t iconIndex;
    } cases[] = {
        {"42", "42", -1},
        {"-12345678901", "-12345678901", -1},
        {"true", "True", -1},
        {"FALSE", "False", -1},
        {"2.5", "2.5E+00", -1},
        {"'Meta Steam'", "Meta Steam", 6},
    };
    for (const auto& c : cases) {
        RuntimeList.clear();
        AddRuntimeFromManifest(WriteRuntime(std::string(R"({"runtime": {"name": )") + c.name +
                                            R"(, "library_path": "bin/runtime.dll"}})"),
                               "");
        EXPECT_EQ(OnlyRecord().Name, c.text) << c.name;
        EXPECT_EQ(OnlyRecord().IconIndex, c.iconIndex) << c.name;
    }
}

// A null, object or array as name or library_path raises EConvertError naming the value's kind.
// Nothing is appended in any of these cases.
TEST_F(ManifestReader, RaisesForNamesOrPathsWithoutText) {
    const struct {
        const char* runtime;
        const char* message;
    } cases[] = {
        {R"({"name": null, "library_path": "bin/runtime.dll"})", "Cannot convert data from Null value"},
        {R"({"name": {}, "library_path": "bin/runtime.dll"})", "Cannot convert data from object value"},
        {R"({"name": [], "library_path": "bin/runtime.dll"})", "Cannot convert data from array value"},
        {R"({"name": "X", "library_path": null})", "Cannot convert data from Null value"},
        {R"({"name": "X", "library_path": ["bin/runtime.dll"]})", "Cannot convert data from array value"},
    };
    for (const auto& c : cases) {
        const std::string path = WriteRuntime(std::string(R"({"runtime": )") + c.runtime + "}");
        try {
            AddRuntimeFromManifest(path, "");
            ADD_FAILURE() << c.runtime << " raised nothing";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.runtime;
        }
        EXPECT_TRUE(RuntimeList.empty()) << c.runtime;
    }
}

// These raise EJsonParserError: a leading comment, a trailing comma, a duplicate member even in an
// unrelated object, a raw line break inside a string, and input cut short. RuntimeList stays
// empty.
TEST_F(ManifestReader, RaisesTheJsonErrorsAndAddsNothing) {
    const struct {
        std::string json;
        const char* message;
    } cases[] = {
        {"// Steam\r\n" + Manifest("X", "bin/runtime.dll"), "Invalid character at line 1, pos 0: '/'"},
        {R"({"runtime": {"name": "X", "library_path": "bin/runtime.dll",}})",
         "Error at line 1, Pos 61: Unexpected token (}) encountered."},
        {R"({"runtime": {"name": "X", "library_path": "bin/runtime.dll"}, "x": {"a": 1, "a": 2}})",
         "Duplicate object member: \"a\""},
        {"{\"runtime\": {\"name\": \"X\r\n\"}}", "string exceeds end of line 1"},
        {"{\"runtime\": {", "Error at line 1, Pos 0: Expected element name, got token \"EOF\""},
    };
    for (const auto& c : cases) {
        try {
            AddRuntimeFromManifest(WriteRuntime(c.json), "");
            ADD_FAILURE() << c.json << " raised nothing";
        } catch (const EJsonParserError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.json;
        }
        EXPECT_TRUE(RuntimeList.empty()) << c.json;
    }
}

TEST_F(ManifestReader, AUtf16ManifestWithoutItsMarkRaisesAWholeMessage) {
    std::string bytes = Utf16Bytes(Manifest("X", "bin/runtime.dll"), false).substr(2);  // the mark dropped
    try {
        AddRuntimeFromManifest(WriteRuntime(bytes), "");
        ADD_FAILURE() << "no error";
    } catch (const EJsonParserError& error) {
        EXPECT_EQ(error.Message(), "Invalid character at line 1, pos 1: '\\u0000'");
    }
}

// Unquoted keys and single quotes are accepted. So are TRUE in capitals, numbers like .5 and 007,
// and any text after the first object, whether a broken second object, a comment or a stray
// letter.
TEST_F(ManifestReader, AcceptsTheLenientForms) {
    const char* cases[] = {
        R"({runtime: {name: 'Oculus', library_path: 'bin/runtime.dll'}})",
        R"({'runtime': {'name': 'Oculus', 'library_path': 'bin\\runtime.dll'}} {"second": } // tail)",
        R"({"runtime": {"name": "Oculus", "library_path": "bin/runtime.dll", "n": TRUE}, "a": [.5, 007]}x)",
    };
    for (const char* json : cases) {
        RuntimeList.clear();
        AddRuntimeFromManifest(WriteRuntime(json), "");
        EXPECT_EQ(OnlyRecord().Name, "Oculus") << json;
        EXPECT_EQ(OnlyRecord().IconIndex, 0) << json;
    }
}

// Without a "runtime" object nothing is added and nothing is raised. This holds for: empty input,
// only a mark, only blanks, an array at the top, runtime as a string, "Runtime" in capitals, or a
// dotted key.
TEST_F(ManifestReader, LeavesOutManifestsWithoutRuntime) {
    const std::string cases[] = {
        "",
        "\xEF\xBB\xBF",
        "\xFF\xFE",
        " \r\n\t\r\n",
        R"(["runtime"])",
        R"({"runtime": "bin/runtime.dll"})",
        R"({"Runtime": {"name": "X", "library_path": "bin/runtime.dll"}})",
        R"({"runtime.library_path": "bin/runtime.dll"})",
    };
    for (const std::string& bytes : cases) {
        AddRuntimeFromManifest(WriteRuntime(bytes), "");
        EXPECT_TRUE(RuntimeList.empty()) << ::testing::PrintToString(bytes);
    }
}

TEST_F(ManifestReader, ReadsAManifestUpToTheSizeLimitAndRefusesALargerOne) {
    // Zeros after the document: the file reaches the size, the reader stops after the object.
    const std::string path = WriteRuntime(Manifest("Steam", "bin/runtime.dll"));
    // resize_file pads with zero bytes up to exactly ManifestSizeLimit, and this size is still
    // read.
    fs::resize_file(Utf8Path(path), ManifestSizeLimit);
    AddRuntimeFromManifest(path, "");
    EXPECT_EQ(OnlyRecord().Name, "Steam");

    RuntimeList.clear();
    // One byte past the limit raises EFileOpenError naming the path, and nothing is appended.
    fs::resize_file(Utf8Path(path), ManifestSizeLimit + 1);
    try {
        AddRuntimeFromManifest(path, "");
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& error) {
        EXPECT_EQ(error.Message(), "Unable to open file \"" + path + "\": the file is larger than 16 MiB");
    }
    EXPECT_TRUE(RuntimeList.empty());
}

TEST_F(ManifestReader, ReadsTheRuntimeAfterDeepNesting) {
    // A million levels of nesting, first as arrays and then as objects. The runtime member after
    // them must still be found.
    constexpr size_t depth = 1000000;
    std::string objects;
    for (size_t i = 0; i < depth; ++i) objects += "{\"a\": ";
    objects += "{}" + std::string(depth, '}');
    for (const std::string& deep : {std::string(depth, '[') + std::string(depth, ']'), objects}) {
        RuntimeList.clear();
        AddRuntimeFromManifest(
            WriteRuntime("{\"deep\": " + deep + ", \"runtime\": {\"name\": \"Deep\", \"library_path\": \"bin/runtime.dll\"}}"),
            "");
        EXPECT_EQ(OnlyRecord().Name, "Deep");
    }
}

TEST_F(ManifestReader, ReadsNothingWithoutAManifestFile) {
    // folder.json is a directory here, not a file.
    dir.Write("folder.json/inner.json", Manifest("X", "inner.json"));
    // An empty path, a missing file and a directory all add nothing and raise nothing.
    for (const std::string& path : {std::string(), dir.PathOf("missing.json"), dir.PathOf("folder.json")}) {
        AddRuntimeFromManifest(path, "");
        EXPECT_TRUE(RuntimeList.empty()) << path;
    }
}

TEST_F(ManifestReader, MarksActiveByExactLowerCaseEquality) {
    // The folder name has capital letters. ASSERT_NE confirms the lower-cased path differs, which
    // makes the exact-match cases meaningful.
    const std::string path = WriteRuntime(Manifest("X", "bin/runtime.dll"), "Active\xC3\x84Runtime");
    const std::string lower = LowerCase(path);
    ASSERT_NE(lower, path);
    const struct {
        std::string activePathLower;
        bool active;
    } cases[] = {
        {lower, true},
        {path, false},                    // the active text is lower-cased by discovery, not here
        {SwapSlashes(lower), false},
        {lower + " ", false},
        {"", false},
        {"none", false},
    };
    for (const auto& c : cases) {
        RuntimeList.clear();
        // Only exact equality with the lower-cased path marks the record active. No trimming,
        // slash swapping or case folding happens at this point.
        AddRuntimeFromManifest(path, c.activePathLower);
        EXPECT_EQ(OnlyRecord().Active, c.active) << c.activePathLower;
    }
}

TEST_F(ManifestReader, SameManifestTwiceGivesTwoActiveRecords) {
    const std::string path = WriteRuntime(Manifest("Vive", "bin/runtime.dll"));
    // Reading the same path twice appends two records with no de-duplication. Both are active, and
    // "Vive" in the name gives icon 4.
    AddRuntimeFromManifest(path, LowerCase(path));
    AddRuntimeFromManifest(path, LowerCase(path));
    ASSERT_EQ(RuntimeList.size(), 2u);
    EXPECT_TRUE(RuntimeList[0].Active && RuntimeList[1].Active);
    EXPECT_EQ(RuntimeList[1].IconIndex, 4);
}

}  // namespace
