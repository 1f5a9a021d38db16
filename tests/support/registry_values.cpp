/*
 * Builds values in the byte layout the registry stores, for tests that hand the catalogue's cores
 * a reading instead of a registry. Strings become UTF-16LE, and DWORDs become four little-endian
 * bytes.
 */
#include "tests/support/registry_values.hpp"

#include <string>

#include "platform/base/text.hpp"

RegistryValue StringValue(std::string_view text, uint32_t type, bool terminated) {
    RegistryValue value{type, {}};
    std::u16string units = Utf8ToUtf16(text);
    if (terminated) units.push_back(u'\0');
    for (const char16_t unit : units) {
        value.data.push_back(static_cast<uint8_t>(unit & 0xFF));
        // Low byte first, so "A" with its terminator becomes {0x41, 0, 0, 0}.
        value.data.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return value;
}

RegistryValue DwordValue(uint32_t value) {
    // Least significant byte first: 0x01020304 becomes {0x04, 0x03, 0x02, 0x01}.
    return {RegistryDwordType, {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)}};
}
