/*
 * Checks SetActiveOpenXR against a scratch registry. For an index inside RuntimeList it writes
 * that entry's ManifestPath as an expand string, replacing a value of any other type. Any other
 * index leaves the registry untouched. ListRuntimes fills the global RuntimeList directly, and the
 * fixture clears it on tear-down. A failure to open the key for writing raises ERegistryException
 * with a fixed prefix plus the system's error text, and the missing key is not created.
 */
#include "catalogue/runtimes/activation.hpp"

#include <gtest/gtest.h>

#include <climits>

#include "catalogue/runtimes/list.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/registry_win.hpp"
#include "platform/os/system_error_win.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

const std::string OpenXrKey = "Software\\Khronos\\OpenXR\\1";
// The prefix is compared whole, followed by the system's text for the code, so any change in
// quoting or wording breaks the tests below.
const std::string OpenFailurePrefix = "Failed to open key \"Software\\Khronos\\OpenXR\\1\" for writing: ";

// Activation reads nothing but ManifestPath, so the entries need no manifests on disk.
void ListRuntimes(std::initializer_list<const char*> paths) {
    RuntimeList.clear();
    // Each path serves as both manifest path and name, with the entry inactive and -1 as its icon
    // index.
    for (const char* path : paths) RuntimeList.push_back(TOXR_Item{false, path, path, -1});
}

// Returns the registry error's message, or a fixed marker when the call returns without one; other
// exception types still propagate.
std::string RegistryErrorOf(int32_t index) {
    try {
        SetActiveOpenXR(index);
    } catch (const ERegistryException& error) {
        return error.Message();
    }
    return "(no ERegistryException)";
}

class ActivationTest : public testing::Test {
protected:
    void TearDown() override { RuntimeList.clear(); }

    void ExpectActiveRuntime(const std::string& path, const char* what) const {
        const auto stored = scratch.Read(OpenXrKey, "ActiveRuntime");
        ASSERT_TRUE(stored) << what;
        // The type must be REG_EXPAND_SZ even though the path is stored unexpanded.
        EXPECT_EQ(stored->type, static_cast<DWORD>(REG_EXPAND_SZ)) << what;
        // UTF-16 units, then exactly one null unit, and a byte count covering both.
        EXPECT_EQ(stored->bytes, Utf16Bytes(path)) << what;
    }

    ScratchRegistry scratch;
};

TEST_F(ActivationTest, WritesTheEntrysPathAsExpandStringWithOneNull) {
    const char* const paths[] = {
        "C:\\Program Files\\Steam\\steamxr_win64.json",
        "D:\\Runtimes\\MixedCase\\Runtime.JSON",            // letter case as registered
        "C:\\Laufzeit\\Größe\\日本語\\运行时.json",           // non-ASCII
        "C:\\Music\\\xF0\x9D\x84\x9E\\clef.json",            // U+1D11E: a surrogate pair
        "%ProgramFiles%\\Rt\\rt.json",                      // stored as it stands
    };
    ListRuntimes({"C:\\first.json", "C:\\second.json"});
    for (const char* path : paths) {
        // The value is reset to another path before each write, so a call that wrote nothing fails
        // the check.
        scratch.SetString(OpenXrKey, "ActiveRuntime", "C:\\before.json");
        // Only entry 1 is changed, so the check also shows the index selects that entry and not
        // the first.
        RuntimeList[1].ManifestPath = path;
        SetActiveOpenXR(1);
        ExpectActiveRuntime(path, path);

        // And what the next start's discovery reads back is the same text.
        TRegistry reader;
        ASSERT_TRUE(reader.OpenKeyReadOnly(OpenXrKey));
        // Reading back through TRegistry shows the UTF-16 written turns back into the same UTF-8
        // text.
        EXPECT_EQ(reader.ReadString("ActiveRuntime"), path);
    }
}

TEST_F(ActivationTest, ReplacesAValueOfAnotherType) {
    ListRuntimes({"C:\\a.json"});
    scratch.SetDword(OpenXrKey, "ActiveRuntime", 1);
    SetActiveOpenXR(0);
    ExpectActiveRuntime("C:\\a.json", "was REG_DWORD");
}

TEST_F(ActivationTest, ActivatingTheActiveEntryWritesAgain) {
    ListRuntimes({"C:\\Runtimes\\Alpha.json"});
    RuntimeList[0].Active = true;
    // The same runtime as discovery saw it, but stored differently: a rewrite shows.
    scratch.SetString(OpenXrKey, "ActiveRuntime", "c:\\runtimes\\alpha.json", REG_SZ);
    SetActiveOpenXR(0);
    ExpectActiveRuntime("C:\\Runtimes\\Alpha.json", "rewritten");
    EXPECT_TRUE(RuntimeList[0].Active) << "activation leaves RuntimeList as discovery made it";
}

TEST_F(ActivationTest, AnIndexOutsideTheListDoesNothing) {
    ListRuntimes({"C:\\a.json", "C:\\b.json"});
    // Negative values, the index just past the end, one further, and both int32_t extremes all
    // fall outside a two-entry list.
    const int32_t indices[] = {-1, 2, 3, INT32_MIN, INT32_MAX};
    // A DWORD 7 is stored first and must survive every call byte for byte, type included.
    scratch.SetDword(OpenXrKey, "ActiveRuntime", 7);
    for (const int32_t index : indices) {
        EXPECT_NO_THROW(SetActiveOpenXR(index)) << index;
        const auto stored = scratch.Read(OpenXrKey, "ActiveRuntime");
        ASSERT_TRUE(stored) << index;
        EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD)) << index;
        EXPECT_EQ(stored->bytes, (std::vector<unsigned char>{7, 0, 0, 0})) << index;
    }
}

TEST_F(ActivationTest, AnIndexOutsideTheListTouchesNoRegistry) {
    // Without the key, any open would raise; an index outside the list must not get that far.
    ListRuntimes({"C:\\a.json"});
    EXPECT_EQ(RegistryErrorOf(-1), "(no ERegistryException)");
    EXPECT_EQ(RegistryErrorOf(1), "(no ERegistryException)");
    RuntimeList.clear();
    EXPECT_EQ(RegistryErrorOf(0), "(no ERegistryException)") << "an empty list has no index at all";
}

TEST_F(ActivationTest, AMissingKeyIsReportedAndNotCreated) {
    ListRuntimes({"C:\\a.json"});
    // Each pass creates one more parent level, yet the full key stays missing, so opening it for
    // writing fails with file-not-found and must not create it.
    const char* const presentKeys[] = {nullptr, "Software\\Khronos", "Software\\Khronos\\OpenXR"};
    for (const char* present : presentKeys) {
        if (present != nullptr) scratch.CreateKey(present);
        EXPECT_EQ(RegistryErrorOf(0), OpenFailurePrefix + SystemErrorText(ERROR_FILE_NOT_FOUND))
            << (present ? present : "no key");
        EXPECT_FALSE(scratch.KeyExists(OpenXrKey)) << (present ? present : "no key");
    }
    // Confirms the expected text is a system message and not a bare number form, so the
    // comparisons above compare real messages.
    EXPECT_NE(SystemErrorText(ERROR_FILE_NOT_FOUND), "System error 2") << "the system has a text for it";
}

TEST_F(ActivationTest, AKeyThatMayNotBeWrittenIsReported) {
    ListRuntimes({"C:\\a.json"});
    scratch.SetString(OpenXrKey, "ActiveRuntime", "C:\\before.json");
    // DenyWriting returns false where the denial is not enforced, and the test is then skipped
    // rather than failed.
    if (!scratch.DenyWriting(OpenXrKey))
        GTEST_SKIP() << "this registry does not enforce key permissions for the process";
    EXPECT_EQ(RegistryErrorOf(0), OpenFailurePrefix + SystemErrorText(ERROR_ACCESS_DENIED));
    // The earlier type and bytes must remain, showing nothing was written once the open failed.
    const auto stored = scratch.Read(OpenXrKey, "ActiveRuntime");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored->bytes, Utf16Bytes("C:\\before.json"));
}

}  // namespace
