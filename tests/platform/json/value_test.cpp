/*
 * Checks JsonValue as ReadJson builds it and as code assembles it. Find walks a dotted path one
 * object member at a time and gives null on any miss, while Member takes the whole name as one
 * key. ToText turns strings, integers, floats and booleans into text by a fixed table, and throws
 * EConvertError for null, objects and arrays. The last tests check that a moved value keeps its
 * nested members and their names, and that containers give back exactly the elements or members
 * put into them.
 */
#include "platform/json/value.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"

namespace {

TEST(JsonValueFind, FollowsDottedPathsThroughObjectsOnly) {
    // The top-level key "runtime.name" holds a point, so the last check can tell Member's literal
    // lookup from Find's splitting of the path.
    const JsonValue document = *ReadJson(R"({
        "runtime": {"name": "Steam", "Library_Path": "x", "inner": {"deep": 1}},
        "runtime.name": "top-level name with a point",
        "list": [{"name": "in array"}]
    })");
    EXPECT_EQ(document.Find("runtime.name")->StringValue(), "Steam");
    EXPECT_EQ(document.Find("runtime.inner.deep")->IntegerDigits(), "1");
    EXPECT_EQ(document.Find("runtime")->Kind(), JsonKind::Object);
    EXPECT_EQ(document.Find("runtime.library_path"), nullptr);  // letter case matters
    EXPECT_EQ(document.Find("runtime.missing"), nullptr);
    EXPECT_EQ(document.Find("runtime.name.more"), nullptr);     // a string has no members
    EXPECT_EQ(document.Find("list.name"), nullptr);             // nor has an array
    // A numeric step does not index into the array either; Find follows object members and nothing
    // else.
    EXPECT_EQ(document.Find("list.0.name"), nullptr);
    // Member does not treat the point as a separator, so it finds the top-level member and not the
    // nested one.
    EXPECT_EQ(document.Member("runtime.name")->StringValue(), "top-level name with a point");
}

TEST(JsonValueFind, FindsNothingBelowANonObjectTop) {
    // Each text either has no object on top, has a non-object under "runtime", or spells the key
    // in another case; every one must give null rather than throw.
    for (const char* text : {R"(["runtime"])", R"("runtime")", "7", "null", R"({"runtime": "name"})",
                             R"({"runtime": ["name"]})", R"({"Runtime": {"name": "x"}})"}) {
        EXPECT_EQ(ReadJson(text)->Find("runtime.name"), nullptr) << text;
    }
}

TEST(JsonValueToText, FollowsTheConversionTable) {
    // Each case pairs the JSON read in with the exact text ToText must produce.
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {R"("Steam VR")", "Steam VR"},
        {R"("")", ""},
        {"42", "42"},
        {"-42", "-42"},
        {"007", "7"},
        {"-0", "0"},
        {"2147483648", "2147483648"},                        // past 32 bits
        {"-999999999999999999", "-999999999999999999"},      // 18 digits, the most held in 64 bits
        {"1000000000000000000", "1000000000000000000"},      // 19 digits, kept as digits
        {"-0000000000000000000000042", "-42"},               // zeros do not count as digits
        {"9223372036854775807", "9223372036854775807"},
        {"-9223372036854775809", "-9223372036854775809"},    // past 64 bits
        {"18446744073709551616123", "18446744073709551616123"},
        {"1.5", "1.5E+00"},
        {"42.0", "4.2E+01"},
        {"1e2", "1.0E+02"},
        {"-2E-7", "-2.0E-07"},
        {"0.1", "1.0E-01"},
        {"1.7976931348623157e308", "1.7976931348623157E+308"},
        {"0.0", "0.0E+00"},
        {"true", "True"},
        {"FALSE", "False"},
    };
    // Integers keep their digits whatever their size: leading zeros are dropped and minus zero
    // becomes 0, but no value is narrowed to a machine number. Numbers with a fraction or an
    // exponent come out as one digit, a point, the rest and a signed exponent of at least two
    // digits, e.g. 42.0 gives 4.2E+01. Booleans are capitalised, and the reader accepts upper-case
    // literals.
    for (const auto& c : cases) EXPECT_EQ(ReadJson(c.json)->ToText(), c.text) << c.json;
}

TEST(JsonValueToText, RaisesForValuesWithoutText) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {"null", "Cannot convert data from Null value"},
        {"NULL", "Cannot convert data from Null value"},
        {"{}", "Cannot convert data from object value"},
        {R"({"a": 1})", "Cannot convert data from object value"},
        {"[]", "Cannot convert data from array value"},
        {"[1]", "Cannot convert data from array value"},
    };
    // The message names the kind, with Null capitalised but object and array not; upper-case NULL
    // reads as the same null kind.
    for (const auto& c : cases) {
        const JsonValue value = *ReadJson(c.json);
        try {
            value.ToText();
            // Reached only if ToText returned instead of throwing.
            ADD_FAILURE() << c.json << " gave a text";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.Message(), c.message) << c.json;
        }
    }
}

TEST(JsonValue, MovingKeepsTheTreeAndOwnsItsStrings) {
    JsonValue object = JsonValue::MakeObject();
    {
        // The name and the inner object live only in this block, and name is overwritten after
        // AddMember, so the later checks prove the tree kept its own copies.
        std::string name = "runtime";
        JsonValue inner = JsonValue::MakeObject();
        inner.AddMember("name", JsonValue::MakeString(std::string("Varjo")));
        object.AddMember(name, std::move(inner));
        name.assign("overwritten");
    }
    // Moving the whole object must carry the nested member along with it.
    JsonValue moved = std::move(object);
    EXPECT_EQ(moved.Find("runtime.name")->ToText(), "Varjo");
    // The member name still reads "runtime" although the string it came from was changed.
    EXPECT_EQ(moved.ObjectMembers().front().name, "runtime");
}

TEST(JsonValue, ContainersHoldExactlyTheirValues) {
    // Empty and nested containers side by side, so a miscount or a child shared between elements
    // would show in the sizes below.
    const JsonValue document = *ReadJson(R"([[], {}, [7], {"a": [[]]}, [1, "two", null]])");
    const auto elements = document.ArrayElements();
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_TRUE(elements[0].ArrayElements().empty());
    EXPECT_TRUE(elements[1].ObjectMembers().empty());
    ASSERT_EQ(elements[2].ArrayElements().size(), 1u);
    EXPECT_EQ(elements[2].ArrayElements()[0].ToText(), "7");
    // A member's array holds an array, which checks nesting two levels below an object.
    EXPECT_EQ(elements[3].Member("a")->ArrayElements().front().Kind(), JsonKind::Array);
    EXPECT_EQ(elements[4].ArrayElements()[1].StringValue(), "two");
    EXPECT_EQ(elements[4].ArrayElements()[2].Kind(), JsonKind::Null);

    JsonValue built = JsonValue::MakeArray();
    // Append adds at the end, so the last element is the string made from 2.
    for (int i = 0; i < 3; ++i) built.Append(JsonValue::MakeString(std::to_string(i)));
    ASSERT_EQ(built.ArrayElements().size(), 3u);
    EXPECT_EQ(built.ArrayElements()[2].StringValue(), "2");
    // AddMember on an array fails with std::bad_variant_access rather than turning the array into
    // an object.
    EXPECT_THROW(built.AddMember("x", JsonValue()), std::bad_variant_access);
}

}  // namespace
