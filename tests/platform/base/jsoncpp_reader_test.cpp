/*
 * Runs ReadJsonAsJsoncpp over the shared case table, comparing acceptance and either the rendered
 * document or the formatted error.
 */
#include "platform/base/jsoncpp_reader.hpp"

#include <gtest/gtest.h>

#include "tests/platform/base/jsoncpp_cases.hpp"

namespace {

TEST(ReadJsonAsJsoncpp, TakesAndRefusesWhatJsoncppDoes) {
    for (const JsoncppCase& c : JsoncppCases()) {
        const JsoncppReading reading = ReadJsonAsJsoncpp(c.text);
        EXPECT_EQ(reading.accepted, c.accepted) << c.label;
        EXPECT_EQ(reading.accepted ? RenderJsoncppDocument(reading.document) : reading.error.Formatted(), c.result) << c.label;
    }
}

TEST(ReadJsonAsJsoncpp, SaysWhereReadingStoppedInOneLine) {
    EXPECT_EQ(ReadJsonAsJsoncpp("{\n  \"a\": 1\n  \"b\": 2\n}").error.OneLine(),
              "line 3, column 3: Missing ',' or '}' in object declaration");
    // A run of 1001 opening brackets ends at the depth limit, whose message carries no line and
    // column.
    EXPECT_EQ(ReadJsonAsJsoncpp(std::string(1001, '[')).error.OneLine(), "Exceeded stackLimit in readValue().");
}

}  // namespace
