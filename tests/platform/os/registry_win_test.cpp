/*
 * Checks TRegistry against a ScratchRegistry fixture that creates, writes and reads keys directly,
 * so each result is compared with what the system holds rather than with another TRegistry call.
 * Covered here are opening a key read-only or writable, with creation only on request; reading
 * string values and turning their UTF-16 bytes into UTF-8; listing value names and values in the
 * registry's own order; and writing REG_EXPAND_SZ. A failed open returns false and leaves its code
 * in LastOpenError. Every other failure throws ERegistryException, with the value name in the
 * message.
 */
#include "platform/os/registry_win.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/base/errors.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/handle_count_win.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

// The key path every test works below.
const std::string Key = "Software\\Tolvane Tests\\Values";

// Returns the message of the ERegistryException thrown by action, or a marker text when none is
// thrown; other exceptions pass through.
std::string RegistryErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ERegistryException& error) {
        return error.Message();
    }
    return "(no ERegistryException)";
}

// Lets byte lists be written as int literals without narrowing errors.
std::vector<unsigned char> Bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> bytes;
    for (const int v : values) bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
}

// Takes a by value, so the copy can be extended and returned.
std::vector<unsigned char> Concat(std::vector<unsigned char> a, const std::vector<unsigned char>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class RegistryTest : public testing::Test {
protected:
    // GoogleTest makes a new fixture, and with it a new ScratchRegistry, for each test.
    ScratchRegistry scratch;
};

TEST_F(RegistryTest, OpenReportsAMissingKeyByFalseAndNeverCreatesIt) {
    // The parent exists, so the failure concerns the missing key itself.
    scratch.CreateKey("Software\\Tolvane Tests");
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(Key));
    // LastOpenError holds the system code of the most recent open attempt.
    EXPECT_EQ(registry.LastOpenError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(registry.OpenKeyReadOnly(Key));
    EXPECT_EQ(registry.LastOpenError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(scratch.KeyExists(Key));
}

TEST_F(RegistryTest, OpenCreatesTheKeyOnlyWhenAsked) {
    TRegistry registry;
    // The second argument asks for the key to be created.
    ASSERT_TRUE(registry.OpenKey(Key, true));
    EXPECT_EQ(registry.LastOpenError(), ERROR_SUCCESS);
    EXPECT_TRUE(scratch.KeyExists(Key));
}

TEST_F(RegistryTest, OpensFromHkeyLocalMachine) {
    scratch.SetString(Key, "Here", "scratch");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    EXPECT_EQ(registry.ReadString("Here"), "scratch");
}

TEST_F(RegistryTest, ReadStringTakesTheTextAsStored) {
    struct Case {
        const char* what;
        DWORD type;
        std::vector<unsigned char> bytes;
        std::string expected;
    };
    const std::string nonAscii = "C:\\Ünïcødé\\日本\\\xF0\x9D\x84\x9E.json";  // U+1D11E: a surrogate pair
    // Only one terminating null is removed, an odd trailing byte is dropped, REG_EXPAND_SZ comes
    // back unexpanded, and an empty value of any type reads as empty text rather than as a type
    // error.
    const Case cases[] = {
        {"terminated REG_SZ", REG_SZ, Utf16Bytes("C:\\Rt\\a.json"), "C:\\Rt\\a.json"},
        {"REG_SZ without null", REG_SZ, Utf16Bytes("C:\\Rt\\a.json", false), "C:\\Rt\\a.json"},
        {"only one of two nulls dropped", REG_SZ, Concat(Utf16Bytes("abc"), Bytes({0, 0})),
         std::string("abc\0", 4)},
        {"REG_EXPAND_SZ not expanded", REG_EXPAND_SZ, Utf16Bytes("%SystemRoot%\\x.json"), "%SystemRoot%\\x.json"},
        {"non-ASCII", REG_SZ, Utf16Bytes(nonAscii), nonAscii},
        {"odd byte count", REG_SZ, Bytes({'a', 0, 'b'}), "ab"},
        {"only a null", REG_SZ, Utf16Bytes(""), ""},
        {"REG_SZ of 0 bytes", REG_SZ, {}, ""},
        {"REG_DWORD of 0 bytes", REG_DWORD, {}, ""},
        {"REG_BINARY of 0 bytes", REG_BINARY, {}, ""},
    };
    for (const Case& c : cases) {
        // SetRaw replaces the value each round, and a fresh TRegistry opens it, so nothing carries
        // over from the previous case.
        scratch.SetRaw(Key, "Value", c.type, c.bytes);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
        EXPECT_EQ(registry.ReadString("Value"), c.expected) << c.what;
    }
}

TEST_F(RegistryTest, ReadStringGivesEmptyTextForAMissingValueOrKey) {
    scratch.SetString(Key, "Other", "x");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    EXPECT_EQ(registry.ReadString("ActiveRuntime"), "");
    // After a failed open the accessor holds no key, so reading gives empty text instead of the
    // previous key's value.
    EXPECT_FALSE(registry.OpenKeyReadOnly(Key + "\\Missing"));
    EXPECT_EQ(registry.ReadString("Other"), "") << "a failed open must not leave the previous key open";
}

TEST_F(RegistryTest, ReadStringRejectsOtherTypesThatHoldData) {
    const struct {
        DWORD type;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {REG_DWORD, Bytes({1, 0, 0, 0})},
        {REG_QWORD, Bytes({1, 0, 0, 0, 0, 0, 0, 0})},
        {REG_BINARY, Utf16Bytes("C:\\looks\\like\\text.json")},
        {REG_MULTI_SZ, Concat(Utf16Bytes("C:\\a.json"), Bytes({0, 0}))},
        {REG_NONE, Bytes({'x', 0})},
    };
    for (const auto& c : cases) {
        scratch.SetRaw(Key, "ActiveRuntime", c.type, c.bytes);
        // Each type is also stored under a non-ASCII name, so the message is checked to carry that
        // name back as UTF-8.
        scratch.SetRaw(Key, "Wert ü", c.type, c.bytes);
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
        EXPECT_EQ(RegistryErrorOf([&] { registry.ReadString("ActiveRuntime"); }),
                  "Invalid registry data type: \"ActiveRuntime\"")
            << "type " << c.type;
        EXPECT_EQ(RegistryErrorOf([&] { registry.ReadString("Wert ü"); }), "Invalid registry data type: \"Wert ü\"")
            << "type " << c.type;
    }
}

TEST_F(RegistryTest, GetValueNamesListsEveryNameInTheRegistrysOrder) {
    const std::string longName(300, 'L');
    // The list mixes case, non-ASCII text, the empty default name and a 300-character name.
    const std::vector<std::string> inserted = {"gamma", "alpha", "Beta", "", "Ünïcødé 名前", longName};
    for (const std::string& name : inserted) scratch.SetDword(Key, name, 1);

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    // Starts non-empty to show that GetValueNames replaces the vector's contents rather than
    // appending to it.
    std::vector<std::string> names = {"left over"};
    registry.GetValueNames(names);

    // The order must match the system's enumeration, not the insertion order; sorting both lists
    // then checks they hold the same names.
    EXPECT_EQ(names, scratch.ValueNames(Key));
    std::vector<std::string> sortedNames = names;
    std::vector<std::string> sortedInserted = inserted;
    std::sort(sortedNames.begin(), sortedNames.end());
    std::sort(sortedInserted.begin(), sortedInserted.end());
    EXPECT_EQ(sortedNames, sortedInserted) << "the unnamed default value gives \"\"";
}

TEST_F(RegistryTest, GetValuesGivesEveryNameWithItsDataInTheRegistrysOrder) {
    const std::string longestName(16383, 'N');  // the longest a value name may be
    // Data of 100000 bytes, which must be read whole alongside the longest possible name.
    const std::vector<unsigned char> large(100000, 0xAB);
    scratch.SetDword(Key, "dword", 7);
    scratch.SetString(Key, "Ünïcødé 名前", "C:\\rt.json", REG_EXPAND_SZ);
    scratch.SetRaw(Key, longestName, REG_BINARY, large);
    // A default value of type REG_NONE with no data must still be listed.
    scratch.SetRaw(Key, "", REG_NONE, {});

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    const std::vector<RegistryEntry> entries = registry.GetValues();

    std::vector<std::string> names;
    for (const RegistryEntry& entry : entries) names.push_back(entry.name);
    ASSERT_EQ(names, scratch.ValueNames(Key));
    for (const RegistryEntry& entry : entries) {
        // Each entry is compared with the system's own read of the same name; messages show only
        // 20 characters because one name is 16383 long.
        const std::optional<RawValue> stored = scratch.Read(Key, entry.name);
        ASSERT_TRUE(stored) << entry.name.substr(0, 20);
        EXPECT_EQ(entry.value.type, stored->type) << entry.name.substr(0, 20);
        EXPECT_EQ(std::vector<unsigned char>(entry.value.data.begin(), entry.value.data.end()), stored->bytes)
            << entry.name.substr(0, 20);
    }
}

TEST_F(RegistryTest, GetValueNamesOfAKeyWithoutValuesIsEmpty) {
    scratch.CreateKey(Key + "\\Sub");  // a subkey is no value
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));
    std::vector<std::string> names = {"left over"};
    registry.GetValueNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, WriteExpandStringStoresTerminatedUtf16) {
    const char* const values[] = {
        "C:\\Program Files\\Rt\\rt.json",
        "",
        "%ProgramFiles%\\Rt\\rt.json",
        "D:\\Спорт\\Ünï\\運行\\\xF0\x9D\x84\x9E.json",
    };
    for (const char* value : values) {
        // The key must exist, because OpenKey below is called without the create flag.
        scratch.CreateKey(Key);
        {
            TRegistry registry;
            ASSERT_TRUE(registry.OpenKey(Key));
            registry.WriteExpandString("ActiveRuntime", value);
        }
        const auto stored = scratch.Read(Key, "ActiveRuntime");
        ASSERT_TRUE(stored) << value;
        EXPECT_EQ(stored->type, static_cast<DWORD>(REG_EXPAND_SZ)) << value;
        EXPECT_EQ(stored->bytes, Utf16Bytes(value)) << value;
        // The stored bytes include the terminating null at two bytes per UTF-16 unit, so "" stores
        // 2 bytes.
        EXPECT_EQ(stored->bytes.size(), 2 * (Widen(value).size() + 1)) << value;

        TRegistry reader;
        ASSERT_TRUE(reader.OpenKeyReadOnly(Key));
        // Reading through TRegistry gives the same UTF-8 text back.
        EXPECT_EQ(reader.ReadString("ActiveRuntime"), value);
    }
}

TEST_F(RegistryTest, WriteExpandStringReplacesAValueOfAnyType) {
    const DWORD types[] = {REG_DWORD, REG_BINARY, REG_SZ, REG_MULTI_SZ};
    for (const DWORD type : types) {
        // The same four bytes are stored under each type; the write must replace both type and
        // data.
        scratch.SetRaw(Key, "ActiveRuntime", type, Bytes({7, 0, 0, 0}));
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key));
        registry.WriteExpandString("ActiveRuntime", "C:\\b.json");
        const auto stored = scratch.Read(Key, "ActiveRuntime");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->type, static_cast<DWORD>(REG_EXPAND_SZ)) << "was type " << type;
        EXPECT_EQ(stored->bytes, Utf16Bytes("C:\\b.json")) << "was type " << type;
    }
}

TEST_F(RegistryTest, WriteExpandStringRaisesWhenTheWriteFails) {
    scratch.SetDword(Key, "ActiveRuntime", 7);
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(Key));  // a handle without KEY_SET_VALUE
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteExpandString("ActiveRuntime", "C:\\b.json"); }),
              "Failed to set data for value \"ActiveRuntime\"");
    // After CloseKey no key is open, and the write fails with the same message.
    registry.CloseKey();
    EXPECT_EQ(RegistryErrorOf([&] { registry.WriteExpandString("ActiveRuntime", "C:\\b.json"); }),
              "Failed to set data for value \"ActiveRuntime\"")
        << "no key open";
    const auto stored = scratch.Read(Key, "ActiveRuntime");
    ASSERT_TRUE(stored);
    // Neither failed write changed the stored DWORD.
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
}

TEST_F(RegistryTest, HoldsOneKeyAndClosesItWhenReleased) {
    scratch.CreateKey(Key + "\\A");
    scratch.SetDword(Key + "\\B", "ActiveRuntime", 1);
    // Counts the process's open handles before any TRegistry exists; each later count is compared
    // with this one.
    const auto before = OpenHandleCount();
    if (!before) GTEST_SKIP() << "this system does not list a process's handles";
    {
        TRegistry registry;
        ASSERT_TRUE(registry.OpenKey(Key + "\\A"));
        ASSERT_TRUE(registry.OpenKeyReadOnly(Key + "\\B"));
        EXPECT_EQ(OpenHandleCount(), *before + 1) << "opening the second key closes the first";
        // The error leaves the key open; releasing the accessor must still close it.
        EXPECT_THROW(registry.ReadString("ActiveRuntime"), ERegistryException);
    }
    // Leaving the block destroys the accessor, which must close the key that was still open after
    // the exception.
    EXPECT_EQ(OpenHandleCount(), *before);
}

}  // namespace
