/*
 * Holds ReadJsonAsJsoncpp to the shared jsoncpp table. It checks the one-line form of its errors,
 * and that a repeated member name keeps its first place while taking its last value, also past the
 * size at which names are looked up in an index.
 */
#include "platform/json/jsoncpp_reader.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/json/jsoncpp_cases.hpp"

namespace {

TEST(ReadJsonAsJsoncpp, TakesAndRefusesWhatJsoncppDoes) {
    for (const JsoncppCase& c : JsoncppCases()) {
        const JsoncppReading reading = ReadJsonAsJsoncpp(c.text);
        EXPECT_EQ(reading.accepted, c.accepted) << c.label;
        // A refused text is compared by its formatted error, an accepted one by its rendered
        // document.
        EXPECT_EQ(reading.accepted ? RenderJsoncppDocument(reading.document) : reading.error.Formatted(), c.result) << c.label;
    }
}

TEST(ReadJsonAsJsoncpp, SaysWhereReadingStoppedInOneLine) {
    EXPECT_EQ(ReadJsonAsJsoncpp("{\n  \"a\": 1\n  \"b\": 2\n}").error.OneLine(),
              "line 3, column 3: Missing ',' or '}' in object declaration");
    // An error without a position, such as the stack limit, is the message alone.
    EXPECT_EQ(ReadJsonAsJsoncpp(std::string(1001, '[')).error.OneLine(), "Exceeded stackLimit in readValue().");
}

// The names of an object in its order, with each value written back.
std::string Members(const JsonValue& object) {
    std::string out;
    for (const JsonMember member : object.ObjectMembers()) {
        out += std::string(member.name) + "=" + RenderJsoncppDocument(member.value) + " ";
    }
    return out + std::to_string(object.ObjectMembers().size());
}

TEST(ReadJsonAsJsoncpp, ARepeatedNameKeepsItsFirstPlaceAndTakesTheLastValue) {
    std::string many;  // past the number of members from which names are looked up in an index
    // Forty members, m0 to m39, each followed by a comma.
    for (int i = 0; i < 40; ++i) many += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    const struct {
        std::string text;
        std::string members;
    } cases[] = {
        {R"({"a": 1, "b": 2, "a": 3})", "a=3 b=2 2"},
        {R"({"a": [1, [2]], "b": {"c": "a long string"}, "a": {"d": 4}, "b": 5, "a": 6, "e": 7})",
         "a=6 b=5 e=7 3"},
        {R"({"a": "a long string, many words", "a": [], "a": {"x": {"x": 1, "x": 2}}})", R"(a={"x":{"x":2}} 1)"},
        {"{" + many + "\"m3\": [3], \"m39\": \"last\", \"n\": 0}",
         [] {
             std::string expected;
             for (int i = 0; i < 40; ++i)
                 expected += "m" + std::to_string(i) + "=" + (i == 3 ? "[3]" : i == 39 ? "\"last\"" : std::to_string(i)) + " ";
             return expected + "n=0 41";
         }()},
    };
    for (const auto& c : cases) {
        const JsoncppReading reading = ReadJsonAsJsoncpp(c.text);
        ASSERT_TRUE(reading.accepted) << c.text;
        EXPECT_EQ(Members(reading.document), c.members) << c.text;
        // Find must see the value of "a" exactly when the expected members list one.
        EXPECT_EQ(reading.document.Find("a") == nullptr, c.members.find("a=") == std::string::npos) << c.text;
    }
}

}  // namespace
