#pragma once
// A registry value as stored, and the reading of one as text. Portable, so that what is shown
// of a value can be built and tested anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The value types that matter here, as the system numbers them (REG_SZ, ...).
inline constexpr uint32_t RegistryNoneType = 0;
inline constexpr uint32_t RegistryStringType = 1;
inline constexpr uint32_t RegistryExpandStringType = 2;
inline constexpr uint32_t RegistryBinaryType = 3;
inline constexpr uint32_t RegistryDwordType = 4;
inline constexpr uint32_t RegistryDwordBigEndianType = 5;
inline constexpr uint32_t RegistryLinkType = 6;
inline constexpr uint32_t RegistryMultiStringType = 7;
inline constexpr uint32_t RegistryQwordType = 11;

struct RegistryValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;  // the bytes as stored; strings are UTF-16LE
};

// The text of the string value `name`: "" when there is no value or it holds no bytes (of any
// type); for REG_SZ and REG_EXPAND_SZ the text as stored, unexpanded, with one terminating null
// dropped (an odd last byte is read as a unit whose high byte is 0), a lone surrogate kept as
// WTF-8. Raises ERegistryException
// "Invalid registry data type: \"<name>\"" for a value of another type that holds bytes.
std::string RegistryStringText(std::string_view name, const std::optional<RegistryValue>& value);

// A string value's bytes as UTF-16 units, little-endian, with nothing dropped.
std::u16string RegistryUnits(const std::vector<uint8_t>& data);

// The system's name for a value type: RegistryTypeName(4) == "REG_DWORD"; a number the system
// gives no name gives "REG_TYPE_<number>".
std::string RegistryTypeName(uint32_t type);

// The number a REG_DWORD (4 bytes, little-endian), REG_DWORD_BIG_ENDIAN (4 bytes) or REG_QWORD
// (8 bytes) holds; nullopt for any other type, or one whose size does not fit its type.
std::optional<uint64_t> RegistryNumber(const RegistryValue& value);

// The text of a REG_SZ, REG_EXPAND_SZ or REG_LINK as stored (unexpanded, one terminating null
// dropped, a lone surrogate as U+FFFD); nullopt for any other type.
std::optional<std::string> RegistryText(const RegistryValue& value);

// The strings of a REG_MULTI_SZ, up to the empty one that ends the list; nullopt for any
// other type.
std::optional<std::vector<std::string>> RegistryStrings(const RegistryValue& value);
