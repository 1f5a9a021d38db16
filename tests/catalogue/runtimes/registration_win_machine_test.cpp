// The catalogue's registry cores in both of the registry's views, on the prefix's real
// HKEY_LOCAL_MACHINE: what 64-bit and 32-bit OpenXR applications each read, and the write that
// each of them follows.

#include <gtest/gtest.h>

#include "catalogue/runtimes/activation.hpp"
#include "catalogue/runtimes/registration.hpp"
#include "platform/base/errors.hpp"
#include "tests/support/machine_registry_win.hpp"

namespace {

// Value names in the order the read returned them.
std::vector<std::string> Names(const RegisteredManifests& manifests) {
    std::vector<std::string> names;
    for (const RegisteredManifest& entry : manifests.entries) names.push_back(entry.name);
    return names;
}

// Reads an ActiveRuntime value as text through RegistryStringText.
std::string Text(const std::optional<RegistryValue>& value) { return RegistryStringText("ActiveRuntime", value); }

// One set of machine OpenXR keys for each registry view, so a test can write to one view and read
// the other.
class RegistrationViews : public testing::Test {
protected:
    MachineOpenXrKeys keys64{RegistryView::Bits64};
    MachineOpenXrKeys keys32{RegistryView::Bits32};
};

// Each view returns only what was written to it. The 32-bit active value keeps its REG_EXPAND_SZ
// type. Each 64-bit entry keeps its four-byte DWORD, which is 1 for a.json and 0 for b.json,
// lowest byte first.
TEST_F(RegistrationViews, EachViewReadsItsOwnKeys) {
    keys64.Register("C:\\x64\\b.json");
    keys64.Register("C:\\x64\\a.json", 1);
    keys64.SetActive("C:\\x64\\a.json");
    keys32.Register("C:\\x86\\only.json");
    keys32.SetActive("C:\\x86\\only.json", REG_EXPAND_SZ);

    const OpenXrRegistration x64 = ReadRegistration(RegistryView::Bits64);
    const OpenXrRegistration x86 = ReadRegistration(RegistryView::Bits32);
    EXPECT_EQ(x64.view, RegistryView::Bits64);
    EXPECT_EQ(x86.view, RegistryView::Bits32);
    EXPECT_EQ(Text(x64.active.value), "C:\\x64\\a.json");
    EXPECT_EQ(Text(x86.active.value), "C:\\x86\\only.json");
    EXPECT_EQ(x86.active.value->type, static_cast<uint32_t>(REG_EXPAND_SZ));
    EXPECT_EQ(Names(x64.available), keys64.RegisteredNames());
    EXPECT_EQ(Names(x86.available), (std::vector<std::string>{"C:\\x86\\only.json"}));

    for (const RegisteredManifest& entry : x64.available.entries) {
        ASSERT_TRUE(entry.data) << entry.name;
        EXPECT_EQ(entry.data->type, static_cast<uint32_t>(REG_DWORD));
        const uint8_t expected = entry.name == "C:\\x64\\a.json" ? 1 : 0;
        EXPECT_EQ(entry.data->data, (std::vector<uint8_t>{expected, 0, 0, 0})) << entry.name;
    }
    // A NamesOnly read gives the same names in the same order as the full read.
    EXPECT_EQ(Names(ReadRegisteredManifests(RegistryView::Bits32, RegisteredData::NamesOnly)),
              Names(x86.available));
}

// With keys only in the 64-bit view, the 32-bit read opens neither key and records
// ERROR_FILE_NOT_FOUND with no entries. ActivePathLower then gives "none".
TEST_F(RegistrationViews, AViewWithoutKeysSaysSo) {
    keys64.Register("C:\\x64\\a.json");
    const OpenXrRegistration x86 = ReadRegistration(RegistryView::Bits32);
    EXPECT_FALSE(x86.active.keyOpened);
    EXPECT_EQ(x86.active.keyError, ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(x86.available.keyOpened);
    EXPECT_TRUE(x86.available.entries.empty());
    EXPECT_EQ(ActivePathLower(x86.active), "none");
}

TEST_F(RegistrationViews, WritingActiveRuntimeChangesOnlyItsView) {
    keys64.SetActive("C:\\x64\\old.json");
    keys32.SetActive("C:\\x86\\old.json");

    // The write stores REG_EXPAND_SZ as UTF-16 bytes in its own view only, spaces in the path
    // kept. The other view's value is left as it was.
    WriteActiveRuntime(RegistryView::Bits32, "C:\\x86\\New Runtime\\new.json");
    EXPECT_EQ(keys32.Active()->type, static_cast<DWORD>(REG_EXPAND_SZ));
    EXPECT_EQ(keys32.Active()->bytes, Utf16Bytes("C:\\x86\\New Runtime\\new.json"));
    EXPECT_EQ(keys64.Active()->bytes, Utf16Bytes("C:\\x64\\old.json"));

    WriteActiveRuntime(RegistryView::Bits64, "C:\\x64\\new.json");
    EXPECT_EQ(keys64.Active()->bytes, Utf16Bytes("C:\\x64\\new.json"));
    EXPECT_EQ(keys32.Active()->bytes, Utf16Bytes("C:\\x86\\New Runtime\\new.json"));
}

TEST_F(RegistrationViews, WritingNeverCreatesTheKey) {
    keys64.SetActive("C:\\x64\\a.json");
    try {
        WriteActiveRuntime(RegistryView::Bits32, "C:\\x86\\a.json");
        ADD_FAILURE() << "a write without the key went through";
    } catch (const ERegistryException& error) {
        EXPECT_EQ(error.SystemCode(), ERROR_FILE_NOT_FOUND);
        // rfind with position 0 only matches at the start, so this checks that the message begins
        // with the key and "for writing".
        EXPECT_EQ(std::string(error.what()).rfind("Failed to open key \"Software\\Khronos\\OpenXR\\1\" for writing: ", 0), 0u)
            << error.what();
    }
    // The failed write left the 32-bit key absent.
    EXPECT_FALSE(keys32.KeyExists());
}

}  // namespace
