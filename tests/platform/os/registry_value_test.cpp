// What a registry value holds, read for people and programs: the type's name, the number of a
// DWORD or QWORD, the text of a string, the strings of a REG_MULTI_SZ.

#include "platform/os/registry_value.hpp"

#include <gtest/gtest.h>

namespace {

using namespace std::literals;

// Lays out each UTF-16 code unit low byte first, the little-endian order in which Windows stores
// string data.
std::vector<uint8_t> Utf16(std::u16string_view text) {
    std::vector<uint8_t> bytes;
    for (const char16_t unit : text) {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Wraps a type and raw bytes into a RegistryValue without touching the registry.
RegistryValue Bytes(uint32_t type, std::vector<uint8_t> data) { return RegistryValue{type, std::move(data)}; }

TEST(RegistryValueContent, TypesHaveTheSystemsNames) {
    EXPECT_EQ(RegistryTypeName(0), "REG_NONE");
    EXPECT_EQ(RegistryTypeName(2), "REG_EXPAND_SZ");
    EXPECT_EQ(RegistryTypeName(4), "REG_DWORD");
    EXPECT_EQ(RegistryTypeName(11), "REG_QWORD");
    // A type without a name is shown by its decimal number: 0x4242 is 16962.
    EXPECT_EQ(RegistryTypeName(0x4242), "REG_TYPE_16962");
}

TEST(RegistryValueContent, NumbersOnlyOfTheirOwnSize) {
    const struct {
        RegistryValue value;
        std::optional<uint64_t> number;
    } cases[] = {
        {Bytes(RegistryDwordType, {1, 0, 0, 0}), 1},
        {Bytes(RegistryDwordType, {0xFF, 0xFF, 0xFF, 0xFF}), 0xFFFFFFFFu},
        {Bytes(RegistryDwordBigEndianType, {0, 0, 1, 2}), 0x102},
        {Bytes(RegistryQwordType, {0, 0, 0, 0, 0, 0, 0, 0x80}), 0x8000000000000000u},
        {Bytes(RegistryDwordType, {1, 0}), std::nullopt},  // too short for its type
        {Bytes(RegistryQwordType, {1, 0, 0, 0}), std::nullopt},
        {Bytes(RegistryBinaryType, {1, 0, 0, 0}), std::nullopt},
    };
    // A DWORD needs four bytes and a QWORD eight, read little-endian except for the big-endian
    // DWORD type, where 0, 0, 1, 2 gives 0x102; data of the wrong size, or a type that is not a
    // number, gives nullopt.
    for (const auto& c : cases) EXPECT_EQ(RegistryNumber(c.value), c.number) << RegistryTypeName(c.value.type);
}

TEST(RegistryValueContent, TextsAndStrings) {
    // The trailing null stored with the text is dropped; the sv suffix keeps it inside the
    // literal.
    EXPECT_EQ(RegistryText(Bytes(RegistryStringType, Utf16(u"C:\\Ж.json\0"sv))), "C:\\Ж.json");
    EXPECT_EQ(RegistryText(Bytes(RegistryExpandStringType, Utf16(u"%A%"))), "%A%") << "unexpanded, no null stored";
    EXPECT_EQ(RegistryText(Bytes(RegistryStringType, Utf16(u"a\xD800"))), "a\xED\xA0\x80")
        << "a lone surrogate is kept, so that the path it names can be written back";
    // A non-string type gives no text at all, not an empty one.
    EXPECT_EQ(RegistryText(Bytes(RegistryDwordType, {0, 0, 0, 0})), std::nullopt);

    using Strings = std::vector<std::string>;
    // The list ends at the double null.
    EXPECT_EQ(RegistryStrings(Bytes(RegistryMultiStringType, Utf16(std::u16string(u"a\0bc\0\0", 6)))), (Strings{"a", "bc"}));
    EXPECT_EQ(RegistryStrings(Bytes(RegistryMultiStringType, Utf16(std::u16string(u"a\0\0b\0", 5)))), (Strings{"a"}))
        << "an empty string ends the list";
    // No data gives an empty list, whereas a REG_SZ gives nullopt.
    EXPECT_EQ(RegistryStrings(Bytes(RegistryMultiStringType, {})), Strings{});
    EXPECT_EQ(RegistryStrings(Bytes(RegistryStringType, Utf16(u"a"))), std::nullopt);
}

}  // namespace
