/*
 * Turns the raw bytes of a registry value into numbers, text or lists of strings without calling
 * the system, so each reader runs anywhere. RegistryUnits pairs bytes into UTF-16 units, and
 * StoredText drops one trailing null and converts the rest. The public readers check the value's
 * type, and for numbers its size, before reading anything.
 */
#include "platform/os/registry_value.hpp"

#include <algorithm>
#include <iterator>

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"

namespace {

std::string StoredText(const std::vector<uint8_t>& data) {
    std::u16string units = RegistryUnits(data);
    // Strings are not required to be stored with their null, and one stored with several keeps
    // all but the last: only one is dropped.
    if (!units.empty() && units.back() == u'\0') units.pop_back();
    return Utf16ToWtf8(units);  // a path written back must be the one read
}

}  // namespace

std::u16string RegistryUnits(const std::vector<uint8_t>& data) {
    // One unit per two bytes, rounded up: the 3 bytes {0x41, 0x00, 0x42} make 2 units, 0x0041 and
    // 0x0042, with the odd last byte alone as a low byte.
    std::u16string units((data.size() + 1) / 2, u'\0');
    for (size_t i = 0; i < data.size(); ++i) {
        // Even indexes fill a unit's low byte and odd ones its high byte, which is little-endian
        // order.
        units[i / 2] = static_cast<char16_t>(units[i / 2] | (data[i] << (i % 2 == 0 ? 0 : 8)));
    }
    return units;
}

std::string RegistryStringText(std::string_view name, const std::optional<RegistryValue>& value) {
    if (!value || value->data.empty()) return "";
    if (value->type != RegistryStringType && value->type != RegistryExpandStringType)
        throw ERegistryException("Invalid registry data type: \"" + std::string(name) + "\"");
    return StoredText(value->data);
}

std::string RegistryTypeName(uint32_t type) {
    static constexpr const char* names[] = {
        "REG_NONE",
        "REG_SZ",
        "REG_EXPAND_SZ",
        "REG_BINARY",
        "REG_DWORD",
        "REG_DWORD_BIG_ENDIAN",
        "REG_LINK",
        "REG_MULTI_SZ",
        "REG_RESOURCE_LIST",
        "REG_FULL_RESOURCE_DESCRIPTOR",
        "REG_RESOURCE_REQUIREMENTS_LIST",
        "REG_QWORD",
    };
    // The table names types 0 to 11, so 12 gives "REG_TYPE_12".
    if (type < std::size(names)) return names[type];
    return "REG_TYPE_" + std::to_string(type);
}

std::optional<uint64_t> RegistryNumber(const RegistryValue& value) {
    const std::vector<uint8_t>& bytes = value.data;
    const auto littleEndian = [&] {
        uint64_t number = 0;
        // Folds the bytes from the last to the first, so the first byte ends up lowest: {0x01,
        // 0x02, 0x00, 0x00} gives 0x0201, which is 513.
        for (size_t i = bytes.size(); i-- > 0;) number = (number << 8) | bytes[i];
        return number;
    };
    // A size that does not match the type falls through to nullopt rather than reading too few or
    // too many bytes.
    if (value.type == RegistryDwordType && bytes.size() == 4) return littleEndian();
    if (value.type == RegistryQwordType && bytes.size() == 8) return littleEndian();
    if (value.type == RegistryDwordBigEndianType && bytes.size() == 4) {
        // Most significant byte first, so {0x00, 0x00, 0x02, 0x01} also gives 513.
        return (uint64_t{bytes[0]} << 24) | (uint64_t{bytes[1]} << 16) | (uint64_t{bytes[2]} << 8) | bytes[3];
    }
    return std::nullopt;
}

std::optional<std::string> RegistryText(const RegistryValue& value) {
    if (value.type != RegistryStringType && value.type != RegistryExpandStringType && value.type != RegistryLinkType)
        return std::nullopt;
    return StoredText(value.data);
}

std::optional<std::vector<std::string>> RegistryStrings(const RegistryValue& value) {
    if (value.type != RegistryMultiStringType) return std::nullopt;
    std::vector<std::string> strings;
    const std::u16string units = RegistryUnits(value.data);
    for (size_t begin = 0; begin < units.size();) {
        // find gives npos when the last string has no terminator, and min turns that into the end,
        // so that string is still kept.
        const size_t end = std::min(units.find(u'\0', begin), units.size());
        // An empty string ends the list: "a\0b\0\0" yields "a" and "b". Data with no units yields
        // an empty list, not nullopt.
        if (end == begin) break;
        strings.push_back(Utf16ToUtf8(std::u16string_view(units).substr(begin, end - begin)));
        // Steps past the null that ended this string.
        begin = end + 1;
    }
    return strings;
}
