// tolvanectl layers enable and disable, started as a process on the prefix's real registry: the
// exact bytes written in both views of HKLM and in HKCU, every other value of the key left as it
// was (data, type and order), the refused value of another type, access denied.

#include <gtest/gtest.h>

#include <windows.h>

#include <tuple>

#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// The Unix build path of the tool, turned into a Windows path once for every run in this file.
const std::wstring ctlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);
const wchar_t* const implicitKey = L"Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit";

// Each run gets an empty standard input and a separate error stream, so tests can check stdout and
// stderr apart. The path is quoted so a space in it does not split the command line.
ChildResult Ctl(const std::wstring& arguments) {
    ChildOptions options;
    options.input = std::string();
    options.separateError = true;
    return RunChild(L"\"" + ctlPath + L"\" " + arguments, options);
}

using Values = std::vector<std::tuple<std::string, DWORD, std::vector<unsigned char>>>;

// One of the three implicit keys: HKLM's in either view, or HKCU's.
struct LayerKey {
    HKEY hive;
    // Either 0 or KEY_WOW64_32KEY. It is ORed into every access mask below, so one struct serves
    // both HKLM views.
    REGSAM view;

    // Creates the key when it is missing; the test stops if that fails. The result of the value
    // write itself is not checked.
    void Set(const std::string& name, DWORD type, const std::vector<unsigned char>& bytes) const {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(hive, implicitKey, 0, nullptr, 0, KEY_SET_VALUE | view, nullptr, &key, nullptr), ERROR_SUCCESS);
        RegSetValueExW(key, Widen(name).c_str(), 0, type, bytes.data(), static_cast<DWORD>(bytes.size()));
        RegCloseKey(key);
    }
    // Every value in enumeration order, with its type and bytes.
    Values Read() const {
        Values values;
        HKEY key = nullptr;
        // A missing key reads as no values. This lets the HKCU key, which SetUp deletes and then
        // creates again, compare equal to an empty "before".
        if (RegOpenKeyExW(hive, implicitKey, 0, KEY_READ | view, &key) != ERROR_SUCCESS) return values;
        for (DWORD index = 0;; ++index) {
            wchar_t name[2048];
            // The lengths are in/out parameters that RegEnumValueW overwrites with what it read,
            // so they are reset for every index. The name length is in characters and the data
            // size is in bytes.
            DWORD nameLength = 2048, type = 0, size = 4096;
            std::vector<unsigned char> data(size);
            if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
            // Trims the buffer to the bytes actually read, so tuple equality compares real data
            // only.
            data.resize(size);
            values.emplace_back(Narrow(std::wstring_view(name, nameLength)), type, data);
        }
        RegCloseKey(key);
        return values;
    }
    void Remove() const { RegDeleteKeyExW(hive, implicitKey, view, 0); }
};

// DWORD 0 and 1 in little-endian order. In these tests, disable writes `one` and enable writes
// `zero`.
const std::vector<unsigned char> zero{0, 0, 0, 0}, one{1, 0, 0, 0};

class LayersSwitchTest : public testing::Test {
protected:
    // HKCU is deleted first so an earlier run leaves nothing behind. Both HKLM views get three
    // values, in this order: alpha as DWORD 0, bravo as a REG_SZ, and a path under c/ whose file
    // is never written. HKCU gets alpha only. The index operand "3" in a later test depends on
    // this order.
    void SetUp() override {
        user.Remove();
        layerA = dir.Write("a/a.json", Layer("XR_APILAYER_test_alpha"));
        layerB = dir.Write("b/b.json", Layer("XR_APILAYER_test_bravo"));
        for (const LayerKey* key : {&machine64, &machine32}) {
            key->Set(layerA, REG_DWORD, zero);
            // A REG_SZ value, which the refusal message reports as 6 bytes of data.
            key->Set(layerB, REG_SZ, Utf16Bytes("on"));
            key->Set(dir.PathOf("c/c.json"), REG_DWORD, one);
        }
        user.Set(layerA, REG_DWORD, zero);
    }
    // Only HKCU is removed. The HKLM values are written over again by the next SetUp.
    void TearDown() override { user.Remove(); }

    static std::string Layer(const std::string& name) {
        return "{\"file_format_version\": \"1.0.0\", \"api_layer\": {\"name\": " + JsonQuoted(name) +
               ", \"library_path\": \"layer.dll\", \"api_version\": \"1.0\", \"implementation_version\": \"1\", "
               "\"disable_environment\": \"D\"}}";
    }

    // `values` with the data of `name` replaced.
    static Values With(Values values, const std::string& name, DWORD type, const std::vector<unsigned char>& bytes) {
        for (auto& value : values)
            if (std::get<0>(value) == name) value = {name, type, bytes};
        return values;
    }

    MachineOpenXrKeys keys64{RegistryView::Bits64}, keys32{RegistryView::Bits32};
    TempDir dir;
    std::string layerA, layerB;
    const LayerKey machine64{HKEY_LOCAL_MACHINE, 0}, machine32{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
    const LayerKey user{HKEY_CURRENT_USER, 0};
};

// Disabling with --arch both writes DWORD 1 for alpha in both HKLM views, leaves every other value
// as it was, and does not touch HKCU.
TEST_F(LayersSwitchTest, WritesOneDwordInEachView) {
    const Values before64 = machine64.Read(), before32 = machine32.Read(), beforeUser = user.Read();
    const ChildResult result = Ctl(L"layers disable alpha --arch both");
    EXPECT_EQ(result.exitCode, 0u) << result.error;
    EXPECT_NE(result.output.find("x64: HKLM implicit layer XR_APILAYER_test_alpha is disabled"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("x86: HKLM implicit layer XR_APILAYER_test_alpha is disabled"), std::string::npos)
        << result.output;
    EXPECT_EQ(machine64.Read(), With(before64, layerA, REG_DWORD, one));
    EXPECT_EQ(machine32.Read(), With(before32, layerA, REG_DWORD, one));
    EXPECT_EQ(user.Read(), beforeUser);

    // The full layer name in another case is accepted. With no --arch only the x64 view is
    // switched back, so the x86 view still holds 1.
    EXPECT_EQ(Ctl(L"layers enable XR_APILAYER_TEST_ALPHA").exitCode, 0u);
    EXPECT_EQ(machine64.Read(), before64);
    EXPECT_EQ(machine32.Read(), With(before32, layerA, REG_DWORD, one));
}

TEST_F(LayersSwitchTest, UserWritesHkcuOnceForBothViews) {
    const Values before64 = machine64.Read(), beforeUser = user.Read();
    // Asking HKCU for both views writes the single HKCU key once, prints a note saying so, and
    // leaves HKLM alone.
    const ChildResult result = Ctl(L"layers disable 3 --user --arch both");
    EXPECT_EQ(result.exitCode, 0u) << result.error;
    EXPECT_NE(result.output.find("HKCU\\Software is one key for 32-bit and 64-bit applications"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("x64: HKCU implicit layer XR_APILAYER_test_alpha is disabled"), std::string::npos)
        << result.output;
    EXPECT_EQ(user.Read(), With(beforeUser, layerA, REG_DWORD, one));
    EXPECT_EQ(machine64.Read(), before64);
    // Index 3: HKLM's three implicit values come first. bravo is registered in HKLM only.
    const ChildResult bravo = Ctl(L"layers enable bravo --user");
    // Exit code 3 means the layer was not found where it was asked for.
    EXPECT_EQ(bravo.exitCode, 3u);
    EXPECT_NE(bravo.error.find("registered in HKLM, not in HKCU"), std::string::npos) << bravo.error;
}

TEST_F(LayersSwitchTest, ValueOfAnotherTypeNeedsForce) {
    const Values before = machine64.Read();
    // Without --force the tool refuses a value that is not a DWORD: exit code 5, nothing on
    // stdout, and no change.
    const ChildResult refused = Ctl(L"layers enable bravo");
    EXPECT_EQ(refused.exitCode, 5u);
    EXPECT_NE(refused.error.find("holds REG_SZ data of 6 bytes, not a DWORD"), std::string::npos) << refused.error;
    EXPECT_TRUE(refused.output.empty());
    EXPECT_EQ(machine64.Read(), before);

    // With --force the REG_SZ is replaced in its place by an enabled DWORD, and its type changes
    // with it.
    EXPECT_EQ(Ctl(L"layers enable bravo --force").exitCode, 0u);
    EXPECT_EQ(machine64.Read(), With(before, layerB, REG_DWORD, zero));
}

TEST_F(LayersSwitchTest, NoSuchLayerAndUsage) {
    const Values before = machine64.Read();
    // An unknown name gives exit code 3 and names the hive and view that were searched. The next
    // four calls are usage errors with exit code 2: a missing operand, an option the verb does not
    // take, --user on list, and an unknown verb.
    const ChildResult none = Ctl(L"layers disable charlie");
    EXPECT_EQ(none.exitCode, 3u);
    EXPECT_NE(none.error.find("no layer in HKLM in the x64 view is called \"charlie\""), std::string::npos) << none.error;
    EXPECT_EQ(Ctl(L"layers disable").exitCode, 2u);
    EXPECT_EQ(Ctl(L"layers enable alpha --json").exitCode, 2u);
    EXPECT_EQ(Ctl(L"layers list --user").exitCode, 2u);
    EXPECT_EQ(Ctl(L"layers toggle alpha").exitCode, 2u);
    EXPECT_EQ(machine64.Read(), before);
}

TEST_F(LayersSwitchTest, AccessDeniedChangesNothing) {
    HKEY key = nullptr;
    // Everyone gets read, delete and WRITE_DAC on the 32-bit view's key, but no KEY_SET_VALUE, so
    // only that view refuses writes.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, implicitKey, 0, WRITE_DAC | KEY_WOW64_32KEY, &key), ERROR_SUCCESS);
    ASSERT_EQ(SetEveryoneAccess(key, KEY_READ | DELETE | WRITE_DAC), ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY probe = nullptr;
    // If set-value access can still be opened, the ACL is not enforced for this account, so the
    // test cannot prove anything and is skipped.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, implicitKey, 0, KEY_SET_VALUE | KEY_WOW64_32KEY, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "the registry does not enforce the key's permissions here";
    }
    const Values before64 = machine64.Read(), before32 = machine32.Read();
    const ChildResult result = Ctl(L"layers disable alpha --arch both");
    // Exit code 4, with a hint to use an elevated prompt. Neither view changes, so the refusal in
    // one view keeps the other view from being written as well.
    EXPECT_EQ(result.exitCode, 4u);
    EXPECT_NE(result.error.find("elevated prompt"), std::string::npos) << result.error;
    EXPECT_EQ(machine64.Read(), before64);  // the x64 view is writable, and still unchanged
    EXPECT_EQ(machine32.Read(), before32);
}

}  // namespace
