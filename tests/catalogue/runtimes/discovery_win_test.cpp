/*
 * Checks DiscoverRuntimes against a scratch registry and manifests in a temporary folder. It reads
 * each value name under AvailableRuntimes as a manifest path, trims it, reads the manifest and
 * appends an entry to the global RuntimeList. An entry is marked Active when its path matches
 * ActiveRuntime, ignoring case and surrounding blanks. The fixture clears RuntimeList before and
 * after each test. Registry and manifest errors propagate, and entries appended before a manifest
 * error stay.
 */
#include "catalogue/runtimes/discovery.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "catalogue/runtimes/list.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/handle_count_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

const std::string OpenXrKey = "Software\\Khronos\\OpenXR\\1";
const std::string AvailableKey = OpenXrKey + "\\AvailableRuntimes";

// Changes only ASCII letters, so the same path in another case can be compared without touching
// other bytes.
std::string AsciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Forward slashes name the same file to the file system but differ as text, showing the match is
// textual.
std::string WithForwardSlashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

std::vector<std::string> ListedPaths() {
    std::vector<std::string> paths;
    for (const TOXR_Item& item : RuntimeList) paths.push_back(item.ManifestPath);
    return paths;
}

std::vector<bool> ActiveFlags() {
    std::vector<bool> flags;
    for (const TOXR_Item& item : RuntimeList) flags.push_back(item.Active);
    return flags;
}

// Registration as installers do it: the manifest path as the value name, a DWORD 0 as data.
void Register(const ScratchRegistry& scratch, const std::string& manifestPath) {
    scratch.SetDword(AvailableKey, manifestPath, 0);
}

class DiscoveryTest : public testing::Test {
protected:
    void SetUp() override { RuntimeList.clear(); }
    void TearDown() override { RuntimeList.clear(); }

    TempDir dir;
};

TEST_F(DiscoveryTest, FindsNothingWithoutTheKeys) {
    const char* const presentKeys[] = {nullptr, "Software\\Khronos\\OpenXR", "Software\\Khronos\\OpenXR\\1"};
    for (const char* present : presentKeys) {
        ScratchRegistry scratch;
        if (present != nullptr) scratch.CreateKey(present);
        // ActiveRuntime is set only when the full key exists, so an active path with no
        // AvailableRuntimes key still lists nothing.
        if (present != nullptr && OpenXrKey == present) scratch.SetString(OpenXrKey, "ActiveRuntime", "C:\\a.json");
        EXPECT_NO_THROW(DiscoverRuntimes()) << (present ? present : "no key");
        EXPECT_TRUE(RuntimeList.empty()) << (present ? present : "no key");
        EXPECT_FALSE(scratch.KeyExists(AvailableKey)) << "discovery never creates a key";
    }
}

TEST_F(DiscoveryTest, AppendsToWhatRuntimeListAlreadyHolds) {
    ScratchRegistry scratch;
    const std::string alpha = WriteRuntime(dir, "alpha", "Alpha");
    Register(scratch, alpha);
    // An entry placed before discovery stays first, showing the list is appended to and not
    // cleared.
    RuntimeList.push_back(TOXR_Item{false, "C:\\earlier.json", "Earlier", -1});
    DiscoverRuntimes();
    EXPECT_EQ(ListedPaths(), (std::vector<std::string>{"C:\\earlier.json", alpha}));
}

TEST_F(DiscoveryTest, MarksTheEntryThatActiveRuntimeNames) {
    const std::string alpha = WriteRuntime(dir, "alpha", "Alpha");
    const std::string beta = WriteRuntime(dir, "beta", "Beta");
    // An environment reference that expands to alpha's path, to show it is never expanded.
    const std::wstring folder = std::filesystem::path(Widen(alpha)).parent_path().wstring();
    ASSERT_TRUE(SetEnvironmentVariableW(L"TOLVANE_TEST_DIR", folder.c_str()));
    const std::string reference = "%TOLVANE_TEST_DIR%\\alpha.json";
    wchar_t expanded[MAX_PATH * 2];
    // These checks prove the reference really expands to alpha's path, so a false match below can
    // only mean discovery left it unexpanded.
    ASSERT_GT(ExpandEnvironmentStringsW(Widen(reference).c_str(), expanded, MAX_PATH * 2), 0u);
    ASSERT_EQ(Narrow(expanded), alpha);

    struct Case {
        const char* what;
        std::optional<std::vector<unsigned char>> data;  // nullopt: no "ActiveRuntime"
        DWORD type;
        bool alphaActive;
    };
    // A match ignores surrounding blanks and line breaks and ASCII case, and REG_EXPAND_SZ is read
    // as stored. Different slashes, an unexpanded reference, empty text and zero-byte data of
    // either type match nothing.
    const Case cases[] = {
        {"no ActiveRuntime", std::nullopt, REG_SZ, false},
        {"the same text", Utf16Bytes(alpha), REG_SZ, true},
        {"other letter case", Utf16Bytes(AsciiUpper(alpha)), REG_SZ, true},
        {"blanks around it", Utf16Bytes(" \t" + alpha + " \r\n"), REG_SZ, true},
        {"REG_EXPAND_SZ as stored", Utf16Bytes(alpha), REG_EXPAND_SZ, true},
        {"forward slashes", Utf16Bytes(WithForwardSlashes(alpha)), REG_SZ, false},
        {"unexpanded reference", Utf16Bytes(reference), REG_EXPAND_SZ, false},
        {"empty text", Utf16Bytes(""), REG_SZ, false},
        {"0 bytes of REG_SZ", std::vector<unsigned char>{}, REG_SZ, false},
        {"0 bytes of REG_DWORD", std::vector<unsigned char>{}, REG_DWORD, false},
    };
    for (const Case& c : cases) {
        RuntimeList.clear();
        // A fresh scratch registry per case, so no value from the previous case remains.
        ScratchRegistry scratch;
        Register(scratch, alpha);
        Register(scratch, beta);
        if (c.data) scratch.SetRaw(OpenXrKey, "ActiveRuntime", c.type, *c.data);

        ASSERT_NO_THROW(DiscoverRuntimes()) << c.what;
        ASSERT_EQ(RuntimeList.size(), 2u) << c.what;
        for (const TOXR_Item& item : RuntimeList) {
            const bool isAlpha = item.ManifestPath == alpha;
            EXPECT_TRUE(isAlpha || item.ManifestPath == beta) << c.what << ": " << item.ManifestPath;
            EXPECT_EQ(item.Name, isAlpha ? "Alpha" : "Beta") << c.what;
            EXPECT_EQ(item.Active, isAlpha && c.alphaActive) << c.what << ": " << item.ManifestPath;
        }
    }
}

TEST_F(DiscoveryTest, ActiveRuntimeOfAnotherTypeEndsDiscoveryWithNothingListed) {
    ScratchRegistry scratch;
    Register(scratch, WriteRuntime(dir, "alpha", "Alpha"));
    scratch.SetDword(OpenXrKey, "ActiveRuntime", 1);
    // Where no handle count is available, the leak check below is skipped.
    const auto handlesBefore = OpenHandleCount();

    try {
        DiscoverRuntimes();
        ADD_FAILURE() << "no error";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.Message(), "Invalid registry data type: \"ActiveRuntime\"");
    }
    // The type error stops discovery before any entry is appended, even though a valid runtime is
    // registered.
    EXPECT_TRUE(RuntimeList.empty());
    if (handlesBefore) {
        EXPECT_EQ(OpenHandleCount(), handlesBefore) << "the key the error left open is closed";
    }
}

TEST_F(DiscoveryTest, TrimsRegisteredNames) {
    ScratchRegistry scratch;
    const std::string alpha = WriteRuntime(dir, "alpha", "Alpha");
    Register(scratch, alpha + " ");
    // The stored name keeps its trailing space, so the trimming seen below is discovery's own.
    ASSERT_EQ(scratch.ValueNames(AvailableKey), std::vector<std::string>{alpha + " "});
    DiscoverRuntimes();
    EXPECT_EQ(ListedPaths(), std::vector<std::string>{alpha});
}

TEST_F(DiscoveryTest, NamesThatTrimToOnePathGiveOneActiveRecordEach) {
    ScratchRegistry scratch;
    const std::string alpha = WriteRuntime(dir, "alpha", "Alpha");
    Register(scratch, alpha);
    // Two distinct value names trim to one path: each gives its own entry, and both match the
    // upper-cased ActiveRuntime.
    Register(scratch, "\t" + alpha + " ");
    scratch.SetString(OpenXrKey, "ActiveRuntime", AsciiUpper(alpha));
    DiscoverRuntimes();
    EXPECT_EQ(ListedPaths(), (std::vector<std::string>{alpha, alpha}));
    EXPECT_EQ(ActiveFlags(), (std::vector<bool>{true, true}));
}

TEST_F(DiscoveryTest, OffersEveryValueNameWhateverItsTypeAndData) {
    ScratchRegistry scratch;
    // Six values of different types and data, each named after a real manifest; all six appear in
    // enumeration order, since only the names are read.
    const std::vector<std::pair<DWORD, std::vector<unsigned char>>> values = {
        {REG_DWORD, {0x34, 0x12, 0, 0}},
        {REG_BINARY, {0xde, 0xad, 0xbe, 0xef, 0x01}},
        {REG_SZ, Utf16Bytes("not a path at all")},
        {REG_MULTI_SZ, {'x', 0, 0, 0, 0, 0}},
        {REG_NONE, {}},
        {REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (size_t i = 0; i < values.size(); ++i) {
        const std::string manifest = WriteRuntime(dir, "runtime" + std::to_string(i), "Runtime");
        scratch.SetRaw(AvailableKey, manifest, values[i].first, values[i].second);
    }
    DiscoverRuntimes();
    EXPECT_EQ(ListedPaths(), scratch.ValueNames(AvailableKey));
    EXPECT_EQ(RuntimeList.size(), values.size());
}

TEST_F(DiscoveryTest, TheUnnamedDefaultValueGivesNoEntry) {
    ScratchRegistry scratch;
    const std::string alpha = WriteRuntime(dir, "alpha", "Alpha");
    const std::string beta = WriteRuntime(dir, "beta", "Beta");
    // Its data names a real manifest: only names are read, so it still gives nothing.
    scratch.SetString(AvailableKey, "", alpha);
    Register(scratch, beta);
    // The unnamed default value counts in enumeration, so two names are present, yet only beta is
    // listed.
    ASSERT_EQ(scratch.ValueNames(AvailableKey).size(), 2u);
    DiscoverRuntimes();
    EXPECT_EQ(ListedPaths(), std::vector<std::string>{beta});
}

TEST_F(DiscoveryTest, AnEmptyAvailableRuntimesKeyListsNothing) {
    ScratchRegistry scratch;
    scratch.CreateKey(AvailableKey);
    // An ActiveRuntime naming a real manifest adds nothing when no runtime is registered.
    scratch.SetString(OpenXrKey, "ActiveRuntime", WriteRuntime(dir, "alpha", "Alpha"));
    DiscoverRuntimes();
    EXPECT_TRUE(RuntimeList.empty());
}

TEST_F(DiscoveryTest, KeepsTheRegistrysEnumerationOrder) {
    ScratchRegistry scratch;
    // Inserted in neither alphabetical nor byte order, so a sort would show.
    for (const char* stem : {"gamma", "alpha", "Beta", "delta"}) Register(scratch, WriteRuntime(dir, stem, stem));
    // The expected order is whatever the registry enumerates, not the insertion order.
    const std::vector<std::string> order = scratch.ValueNames(AvailableKey);
    ASSERT_EQ(order.size(), 4u);
    DiscoverRuntimes();
    EXPECT_EQ(ListedPaths(), order);
}

TEST_F(DiscoveryTest, AManifestErrorKeepsTheRecordsBeforeIt) {
    ScratchRegistry scratch;
    Register(scratch, WriteRuntime(dir, "a-good", "First"));
    Register(scratch, WriteRuntime(dir, "b-good", "Second"));
    const std::string bad = dir.Write("c-bad.json", "{\"runtime\":{\"name\":\"x\",}}");
    // A library file sits beside the bad manifest, so only its JSON is at fault.
    dir.Write("c-bad.dll", "");
    Register(scratch, bad);

    std::vector<std::string> before;
    // Collects the names enumerated before the bad one; these are the entries expected to survive
    // the error.
    for (const std::string& name : scratch.ValueNames(AvailableKey)) {
        if (name == bad) break;
        before.push_back(name);
    }
    EXPECT_EQ(before.size(), 2u) << "both registries list these names in this order";

    try {
        DiscoverRuntimes();
        ADD_FAILURE() << "no error";
    } catch (const EJsonParserError& error) {
        EXPECT_EQ(error.Message(), "Error at line 1, Pos 24: Unexpected token (}) encountered.");
    }
    // Entries appended before the parse error remain, and the bad one and any after it are absent.
    EXPECT_EQ(ListedPaths(), before);
}

// The one case where ActivePathLower's "none" shows: the key cannot be read, yet the
// AvailableRuntimes key below it can, and a manifest is registered under the relative name
// "None".
TEST_F(DiscoveryTest, AnUnreadableKeyMakesOnlyARuntimeNamedNoneActive) {
    // A file called None, without an extension, in the folder made current below, so the relative
    // name resolves to it.
    dir.Write("None", "{\"runtime\":{\"name\":\"Called none\",\"library_path\":\"none.dll\"}}");
    dir.Write("none.dll", "");
    const std::string alpha = WriteRuntime(dir, "alpha", "Alpha");
    const std::filesystem::path previous = std::filesystem::current_path();
    // The previous directory is restored both before the skip and at the normal end.
    std::filesystem::current_path(dir.Path());

    for (const bool readable : {true, false}) {
        RuntimeList.clear();
        ScratchRegistry scratch;
        Register(scratch, "None");
        Register(scratch, alpha);
        // With reading denied, the active setting comes back as none, which equals the lower-cased
        // relative name of the None entry.
        if (!readable && !scratch.DenyReading(OpenXrKey)) {
            std::filesystem::current_path(previous);
            GTEST_SKIP() << "this registry does not enforce key permissions for the process";
        }
        DiscoverRuntimes();
        ASSERT_EQ(RuntimeList.size(), 2u) << (readable ? "readable" : "unreadable");
        for (const TOXR_Item& item : RuntimeList)
            EXPECT_EQ(item.Active, !readable && item.ManifestPath == "None")
                << (readable ? "readable: " : "unreadable: ") << item.ManifestPath;
    }
    std::filesystem::current_path(previous);
}

}  // namespace
