// The JSON that other programs read: escapes as the standard requires, valid UTF-8 whatever
// the text, and a document our own reader reads back to the same values.

#include "platform/json/writer.hpp"

#include <gtest/gtest.h>

#include "platform/json/reader.hpp"

namespace {

TEST(JsonString, EscapesWhatTheStandardRequires) {
    const struct {
        std::string text;
        const char* literal;
    } cases[] = {
        {"plain", R"("plain")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1F", 3), R"("\u0000\u0001\u001f")"},
        {"\x7F/", "\"\x7F/\""},  // DEL and the slash need no escape
        {"\xC2\x9B" "2J\xC2\x80\xC2\xA0", R"("\u009b2J\u0080)" "\xC2\xA0\""},  // the C1 controls, which terminals act on
        {"C:\\Program Files\\Ж\\日本.json", R"("C:\\Program Files\\Ж\\日本.json")"},
        {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // outside the BMP, as UTF-8
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.literal) << c.literal;
}

TEST(JsonString, ReplacesBytesThatAreNoUtf8) {
    const struct {
        std::string text;
        const char* literal;
    } cases[] = {
        {"caf\xE9", "\"caf\xEF\xBF\xBD\""},                   // Latin-1 from a legacy manifest
        {"\xC3", "\"\xEF\xBF\xBD\""},                         // a sequence cut short
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},         // an overlong slash
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\""},  // a lone surrogate, as the system boundary holds one
    };
    for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.literal) << c.literal;
}

TEST(JsonWriter, LaysOutOneMemberOrElementPerLine) {
    JsonWriter json;
    json.BeginObject().Key("schema").Integer(1).Key("empty").BeginArray().EndArray();
    json.Key("items").BeginArray().Integer(-5).Unsigned(18446744073709551615u).BeginObject().EndObject();
    json.BeginObject().Key("a").Null().Key("b").Boolean(false).EndObject().EndArray();
    json.Key("maybe").OptionalString(std::nullopt).Key("n").OptionalInteger(7).EndObject();
    EXPECT_EQ(json.Text(),
              "{\n"
              "  \"schema\": 1,\n"
              "  \"empty\": [],\n"
              "  \"items\": [\n"
              "    -5,\n"
              "    18446744073709551615,\n"
              "    {},\n"
              "    {\n"
              "      \"a\": null,\n"
              "      \"b\": false\n"
              "    }\n"
              "  ],\n"
              "  \"maybe\": null,\n"
              "  \"n\": 7\n"
              "}\n");
}

TEST(JsonWriter, WritesWhatTheReaderReadsBack) {
    const std::string awkward = "\"q\" \\ \t\x01 \xE6\x97\xA5";
    JsonWriter json;
    json.BeginObject().Key(awkward).String(awkward).Key("list").BeginArray().String("").Boolean(true).EndArray();
    json.EndObject();
    const std::optional<JsonValue> document = ReadJson(json.Text());
    ASSERT_TRUE(document);
    ASSERT_EQ(document->ObjectMembers().size(), 2u);
    EXPECT_EQ(document->ObjectMembers()[0].name, awkward);
    EXPECT_EQ(document->ObjectMembers()[0].value.StringValue(), awkward);
    const auto list = document->ObjectMembers()[1].value.ArrayElements();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].StringValue(), "");
    EXPECT_TRUE(list[1].BooleanValue());
}

}  // namespace
