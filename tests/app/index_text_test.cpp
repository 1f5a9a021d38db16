/*
 * Checks ReadIndex, which reads a 32-bit number with an optional sign and a $, x, 0x, % or & base
 * prefix, and gives -1 for text it refuses.
 */
#include "app/index_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct IndexCase {
    std::string text;
    int32_t expected;
};

TEST(ReadIndex, AcceptsSignsBasesAndLeadingZeros) {
    // "%101" reads as 5 and "&17" as 15, the sign goes before the prefix as in "-$10", and 255
    // zeros still read as 0.
    const IndexCase cases[] = {
        {"0", 0}, {"1", 1}, {"+1", 1}, {"01", 1}, {"0001", 1}, {"-0", 0},
        {"$1", 1}, {"x1", 1}, {"X1", 1}, {"0x1", 1}, {"0X1", 1}, {"%1", 1}, {"&1", 1},
        {"$ff", 255}, {"0xAbC", 0xABC}, {"%101", 5}, {"&17", 15}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"$7FFFFFFF", 2147483647},
        {"-0x80000000", INT32_MIN}, {std::string(255, '0'), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadIndex(c.text), c.expected) << c.text;
}

TEST(ReadIndex, RejectsEverythingElse) {
    // "4294967297" would wrap to 1 in 32 bits, so refusing it shows that overflow is caught.
    const std::string rejected[] = {
        "", "1.0", "1a", "0x", "one", "$", "-", "+", "x", "%", "&", "+-1", "--1", "1 ", " 1",
        "1 2", "%2", "&8", "$g", "0x-1", "$0x1", "4294967297", "2147483648", "-2147483649",
        "$100000000", "1e3", "\xd9\xa1",                     // an Arabic-Indic digit one
        std::string(256, '0'), "0" + std::string(255, '1'),   // too long, even as a number
    };
    for (const auto& text : rejected) EXPECT_EQ(ReadIndex(text), -1) << text;
}

}  // namespace
