// Index reading on any text, checked against a reading built on std::from_chars: a sign,
// a base prefix, then digits that std::from_chars must take whole and fit into 32 bits.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/index_text.hpp"

namespace {

int32_t ExpectedIndex(std::string_view text) {
    if (text.empty() || text.size() > 255) return -1;
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+') text.remove_prefix(1);
    int base = 10;
    for (const auto& [prefix, prefixBase] : {std::pair<std::string_view, int>{"0x", 16},
                                             {"0X", 16},
                                             {"$", 16},
                                             {"x", 16},
                                             {"X", 16},
                                             {"%", 2},
                                             {"&", 8}}) {
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            base = prefixBase;
            break;
        }
    }
    // std::from_chars would take a sign of its own; the text may hold only digits here.
    if (text.empty() || text.front() == '-') return -1;
    uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (result.ptr != text.data() + text.size()) return -1;  // not digits of that base, whole
    if (result.ec == std::errc::result_out_of_range) return -1;
    const int64_t value = negative ? -static_cast<int64_t>(magnitude > (1ull << 32) ? 1ull << 32 : magnitude)
                                   : static_cast<int64_t>(magnitude > (1ull << 32) ? 1ull << 32 : magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return -1;
    return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int32_t index = ReadIndex(text);
    const int32_t expected = ExpectedIndex(text);
    if (index != expected) {
        std::fprintf(stderr, "index_text_fuzz: ReadIndex gave %d, from_chars %d\n", index, expected);
        std::abort();
    }
    return 0;
}
