/*
 * Parses an index with an optional sign and base prefix. It builds the magnitude in 64 bits and
 * refuses any text whose value leaves the signed 32-bit range. Because -1 is also the failure
 * value, "-1" and unreadable text read alike.
 */
#include "app/index_text.hpp"

#include "platform/base/text.hpp"

int32_t ReadIndex(std::string_view text) {
    constexpr int32_t invalid = -1;
    if (text.empty() || text.size() > 255) return invalid;

    size_t pos = 0;
    const bool negative = text[pos] == '-';
    if (text[pos] == '-' || text[pos] == '+') ++pos;

    int base = 10;
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("0x") || rest.starts_with("0X")) {
        base = 16, pos += 2;
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16, pos += 1;
    } else if (!rest.empty() && rest[0] == '%') {
        base = 2, pos += 1;
    } else if (!rest.empty() && rest[0] == '&') {
        base = 8, pos += 1;
    }
    // A sign or prefix with no digits after it is refused, as with "+" or "&".
    if (pos >= text.size()) return invalid;

    // The magnitude may reach 2^31 for a negative value; past that no reading fits 32 bits.
    constexpr int64_t limit = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = HexDigitValue(text[pos]);
        if (digit < 0 || digit >= base) return invalid;
        magnitude = magnitude * base + digit;
        // Checked after every digit, so the 64-bit magnitude stays small: at most 2^31 before a
        // multiply by at most 16.
        if (magnitude > limit) return invalid;
    }
    if (!negative && magnitude == limit) return invalid;
    // For "-2147483648" the magnitude equals limit, and its negation is exactly the lowest 32-bit
    // value.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
