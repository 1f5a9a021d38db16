#include "platform/json/reader.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <string>

#include "platform/base/errors.hpp"

namespace {

// A compact rendering of a document, so that one table line states a whole expected tree:
// strings quoted, names bare, members in their order.
std::string Render(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null: return "null";
    case JsonKind::String: return "\"" + std::string(value.StringValue()) + "\"";
    case JsonKind::Array: {
        std::string out = "[";
        for (const JsonValue& element : value.ArrayElements()) {
            if (out.size() > 1) out += ',';
            out += Render(element);
        }
        return out + "]";
    }
    case JsonKind::Object: {
        std::string out = "{";
        for (const JsonMember& member : value.ObjectMembers()) {
            if (out.size() > 1) out += ',';
            out += member.name;
            out += ':';
            out += Render(member.value);
        }
        return out + "}";
    }
    default: return value.ToText();
    }
}

std::string ErrorOf(std::string_view text) {
    try {
        ReadJson(text);
    } catch (const EJsonParserError& error) {
        return error.Message();
    }
    return "(no error)";
}

struct AcceptCase {
    const char* text;
    const char* rendered;
};

TEST(ReadJson, AcceptsStandardJson) {
    const AcceptCase cases[] = {
        {R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})", R"({a:1,b:[True,False,null],c:{d:"e"}})"},
        {R"({"z": 1, "a": 2, "m": 3})", "{z:1,a:2,m:3}"},  // members stay in text order
        {R"({"a": 1, "A": 2})", "{a:1,A:2}"},              // names differing in case are two names
        {"[]", "[]"},
        {"{}", "{}"},
        {R"([[], {}, [[{"x": []}]]])", "[[],{},[[{x:[]}]]]"},
        {R"("top")", R"("top")"},
        {"-12", "-12"},
        {"[0, -0, 12345678901234567890123, -9223372036854775808, 4294967296]",
         "[0,0,12345678901234567890123,-9223372036854775808,4294967296]"},
        {"[1.5, -2.5e-3, 1E2, 0.1]", "[1.5E+00,-2.5E-03,1.0E+02,1.0E-01]"},
        {" \t\r\n {\r\n\"a\"\r:\n1 }", "{a:1}"},  // every kind of line break is a blank
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> document = ReadJson(c.text);
        ASSERT_TRUE(document.has_value()) << c.text;
        EXPECT_EQ(Render(*document), c.rendered) << c.text;
    }
}

TEST(ReadJson, AcceptsTheLenientForms) {
    const AcceptCase cases[] = {
        {R"({'name': 'Steam'})", R"({name:"Steam"})"},
        {R"(['it\'s', 'say "hi"', "it's"])", R"(["it's","say "hi"","it's"])"},
        {"{name: 1, _x9: 2, runtime_Name: 3}", "{name:1,_x9:2,runtime_Name:3}"},
        {"[TRUE, False, nULL, tRuE]", "[True,False,null,True]"},
        {"[.5, 007, -007, 00.25, 5., -.5, 1.e1]", "[5.0E-01,7,-7,2.5E-01,5.0E+00,-5.0E-01,1.0E+01]"},
        {"[1e-400]", "[0.0E+00]"},               // below the smallest double: zero
        {"[\"a\tb\x01\x1f\"]", "[\"a\tb\x01\x1f\"]"},  // control characters other than breaks
        {"[\"\xe9t\xe9\"]", "[\"\xe9t\xe9\"]"},  // bytes of no UTF-8 sequence pass through
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> document = ReadJson(c.text);
        ASSERT_TRUE(document.has_value()) << c.text;
        EXPECT_EQ(Render(*document), c.rendered) << c.text;
    }
}

TEST(ReadJson, ReadsRealsToTheNearestDouble) {
    // Short numbers take a quick exact path, the others the general conversion; both must give
    // the double nearest to the text, as std::from_chars does.
    for (const char* text :
         {"0.1", "-473368.8772361249", "9.66627712427344e+24", "1e22", "1e23", "-0.0", "5.", ".5",
          "9007199254740992.0", "9007199254740993.0", "9007199254740992e-22", "0.30000000000000004",
          "123456789012345678901234567890.5", "4.9e-324", "2.2250738585072014e-308", "1.7976931348623157e308",
          "0.000000000000000000000001", "1234567890123456789e3", "12345678901234567890e-3"}) {
        double expected = 0;
        std::from_chars(text, text + std::strlen(text), expected);
        const double read = ReadJson(text)->RealValue();
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0) << text << " read as " << read;
    }
}

TEST(ReadJson, DecodesEscapes) {
    const AcceptCase cases[] = {
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
        {R"("\u00e9\u00C9 \u65e5")", "éÉ 日"},
        {R"("\uD83D\uDE00")", "😀"},                 // a surrogate pair is one character
        {R"("\ud800x\udc00")", "\xEF\xBF\xBDx\xEF\xBF\xBD"},  // unpaired halves: U+FFFD each
        {R"("\uD83D\u0041")", "\xEF\xBF\xBD" "A"},
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> document = ReadJson(c.text);
        ASSERT_TRUE(document.has_value()) << c.text;
        EXPECT_EQ(document->StringValue(), std::string(c.rendered)) << c.text;
    }
    EXPECT_EQ(ReadJson(R"("a\u0000b")")->StringValue(), std::string("a\0b", 3));
}

TEST(ReadJson, ReadsOnlyTheFirstValue) {
    const AcceptCase cases[] = {
        {R"({"a": 1} {"b": 2})", "{a:1}"},
        {R"({"a": 1} // a comment)", "{a:1}"},
        {"{\"a\": 1}\r\n,,, \"unclosed", "{a:1}"},
        {"[1]]", "[1]"},
        {"{\"a\": 1}#\xff", "{a:1}"},
        {"7 8", "7"},
        {"'x' {", R"("x")"},
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> document = ReadJson(c.text);
        ASSERT_TRUE(document.has_value()) << c.text;
        EXPECT_EQ(Render(*document), c.rendered) << c.text;
    }
}

TEST(ReadJson, TextWithoutValueGivesNoDocument) {
    for (const char* text : {"", " ", "\r\n", "\r\n\t  \r\n", "\n\r"}) {
        EXPECT_FALSE(ReadJson(text).has_value()) << '"' << text << '"';
    }
}

struct ErrorCase {
    const char* text;
    const char* message;
};

TEST(ReadJson, RejectsWithExactMessages) {
    const ErrorCase cases[] = {
        // Comments: the "/" is a character that begins no token.
        {R"({"a": 1 // c})", "Invalid character at line 1, pos 8: '/'"},
        {"{\r\n/* x */ \"a\": 1}", "Invalid character at line 2, pos 0: '/'"},
        {R"({"a": #})", "Invalid character at line 1, pos 6: '#'"},
        {"[+1]", "Invalid character at line 1, pos 1: '+'"},
        {"{\"a\":\x01 1}", "Invalid character at line 1, pos 5: '\x01'"},
        // Malformed numbers and escapes.
        {R"({"a": 1.2.3})", "Invalid character at line 1, pos 9: '.'"},
        {"[12abc]", "Invalid character at line 1, pos 3: 'a'"},
        {"[1-2]", "Invalid character at line 1, pos 2: '-'"},
        {R"({"a": "\q"})", "Invalid character at line 1, pos 8: 'q'"},
        {R"({"a": "\u12G4"})", "Invalid character at line 1, pos 11: 'G'"},
        {R"(["x\'"])", "Invalid character at line 1, pos 4: '''"},  // \' only in single quotes
        // Positions count characters, not bytes.
        {"[1, \xc2\xa7]", "Invalid character at line 1, pos 4: '\xc2\xa7'"},
        {"[\"\xc3\xa9\", \xe9]", "Invalid character at line 1, pos 6: '\xe9'"},
        {"{\"\xc3\xa9\": 1,}", "Error at line 1, Pos 9: Unexpected token (}) encountered."},
        // Strings end on their own line.
        {"{\"a\": \"abc\r\n\"}", "string exceeds end of line 1"},
        {"{\r\n  'name': 'x\r\n}", "string exceeds end of line 2"},
        {"\"abc", "string exceeds end of line 1"},
        {"\"\\u12\r\n\"", "string exceeds end of line 1"},
        {"\"abc\\", "string exceeds end of line 1"},
        // The text ends where a value is due.
        {R"({"a": )", "Error at line 1, Pos 0: Unexpected EOF encountered."},
        {"[1,\r\n", "Error at line 1, Pos 0: Unexpected EOF encountered."},
        {"[\r\n\r\n", "Error at line 2, Pos 0: Unexpected EOF encountered."},
        {"[\r\n  ", "Error at line 2, Pos 0: Unexpected EOF encountered."},
        // Tokens where a value is due, trailing commas included.
        {R"({"a": 1,})", "Error at line 1, Pos 9: Unexpected token (}) encountered."},
        {"[1, 2,]", "Error at line 1, Pos 7: Unexpected token (]) encountered."},
        {"[,1]", "Error at line 1, Pos 2: Unexpected token (,) encountered."},
        {R"({"a": abc})", "Error at line 1, Pos 9: Unexpected token (abc) encountered."},
        {R"({"a":: 1})", "Error at line 1, Pos 6: Unexpected token (:) encountered."},
        {"}", "Error at line 1, Pos 1: Unexpected token (}) encountered."},
        {"steam", "Error at line 1, Pos 5: Unexpected token (steam) encountered."},
        {"{\r\n  \"runtime\": {\r\n    \"name\": \"x\",\r\n  }\r\n}\r\n",
         "Error at line 4, Pos 3: Unexpected token (}) encountered."},
        // Member names.
        {"{1: 2}", "Error at line 1, Pos 2: Expected element name, got token \"1\""},
        {"{", "Error at line 1, Pos 0: Expected element name, got token \"EOF\""},
        {"{\r\n  \"runtime\": {\r\n", "Error at line 2, Pos 0: Expected element name, got token \"EOF\""},
        {"{,}", "Error at line 1, Pos 2: Expected element name, got token \",\""},
        {"{true: 1}", "Error at line 1, Pos 5: Expected element name, got token \"True\""},
        {R"({"a": 1, [)", "Error at line 1, Pos 10: Expected element name, got token \"[\""},
        {R"({"a" 1})", "Error at line 1, Pos 6: Expected colon (:), got token \"1\"."},
        {R"({"a")", "Error at line 1, Pos 0: Expected colon (:), got token \"EOF\"."},
        {"{a null}", "Error at line 1, Pos 7: Expected colon (:), got token \"Null\"."},
        // Between elements and members.
        {R"({"a": 1 "b": 2})",
         "Error at line 1, Pos 11: Expected comma (,) or square bracket (]), got token \"b\"."},
        {"[1 2]", "Error at line 1, Pos 4: Expected comma (,) or square bracket (]), got token \"2\"."},
        {R"({"a": true false})",
         "Error at line 1, Pos 16: Expected comma (,) or square bracket (]), got token \"False\"."},
        {R"({"a": [1, 2)",
         "Error at line 1, Pos 0: Expected comma (,) or square bracket (]), got token \"EOF\"."},
        {"[1}", "Error at line 1, Pos 3: Expected comma (,) or square bracket (]), got token \"}\"."},
        {R"({"a": 1])", "Error at line 1, Pos 8: Expected comma (,) or square bracket (]), got token \"]\"."},
        {"[{}{}]", "Error at line 1, Pos 4: Expected comma (,) or square bracket (]), got token \"{\"."},
        // Numbers that have a number's shape but no value.
        {R"({"a": -})", "Error at line 1, Pos 7: Number is not an integer or real number: -"},
        {"[.]", "Error at line 1, Pos 2: Number is not an integer or real number: ."},
        {"[1e]", "Error at line 1, Pos 3: Number is not an integer or real number: 1e"},
        {"[-.e+]", "Error at line 1, Pos 5: Number is not an integer or real number: -.e+"},
        {"[1e999]", "Error at line 1, Pos 6: Number is not an integer or real number: 1e999"},
        // Repeated names, in any object of the document.
        {R"({"a": {"b": 1, "b": 2}})", "Duplicate object member: \"b\""},
        {R"({"runtime": {"name": "x"}, "extra": [{"k": 1, k: 2}]})", "Duplicate object member: \"k\""},
        {R"({'a': 1, "a": [1,2,3]})", "Duplicate object member: \"a\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(ReadJson, WritesANulInTheMessageAsAnEscape) {
    // Taken as a C string, a NUL would cut the message before its closing quote.
    EXPECT_EQ(ErrorOf(std::string_view("{\"a\": \0}", 8)), "Invalid character at line 1, pos 6: '\\u0000'");
    EXPECT_EQ(ErrorOf(std::string_view("{\0\"\0", 4)), "Invalid character at line 1, pos 1: '\\u0000'");
}

TEST(ReadJson, ReadsArraysOpenedInsideEachOther) {
    // Arrays opened one inside the other are held together while they are open; every one of
    // them still closes with its own values.
    const AcceptCase cases[] = {
        {"[[1], [2, [3]], [[]], [[[4]], 5]]", "[[1],[2,[3]],[[]],[[[4]],5]]"},
        {"[[[{\"a\": [[1, [2]]]}]], [[]]]", "[[[{a:[[1,[2]]]}]],[[]]]"},
        {"{\"a\": [[1]], \"b\": [[], [[]]], \"c\": [[[]]]}", "{a:[[1]],b:[[],[[]]],c:[[[]]]}"},
        {"[[[[[\"deep\"]]]], \"after\"]", "[[[[[\"deep\"]]]],\"after\"]"},
    };
    for (const auto& c : cases) {
        const std::optional<JsonValue> document = ReadJson(c.text);
        ASSERT_TRUE(document.has_value()) << c.text;
        EXPECT_EQ(Render(*document), c.rendered) << c.text;
    }
    const ErrorCase errors[] = {
        {"[[[1 2]]]", "Error at line 1, Pos 6: Expected comma (,) or square bracket (]), got token \"2\"."},
        {"[[[1]}]", "Error at line 1, Pos 6: Expected comma (,) or square bracket (]), got token \"}\"."},
        {"[[{\"a\": 1, \"a\": 2}]]", "Duplicate object member: \"a\""},
    };
    for (const auto& c : errors) EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(ReadJson, FindsRepeatedNamesInLargeObjects) {
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"m" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    EXPECT_EQ(Render(*ReadJson(text + "\"last\": 0}")).substr(0, 14), "{m0:0,m1:1,m2:");
    EXPECT_EQ(ErrorOf(text + "\"m3\": 0}"), "Duplicate object member: \"m3\"");
    EXPECT_EQ(ErrorOf(text + "\"m39\": 0}"), "Duplicate object member: \"m39\"");
    // Each object has names of its own, also beside a large one at the same depth.
    const std::string large = text + "\"last\": 0}";
    EXPECT_EQ(Render(*ReadJson("[[" + large + ", {\"m0\": 1}], [{\"m1\": 2}]]")).substr(0, 3), "[[{");
    EXPECT_EQ(ErrorOf("[[" + large + ", {\"m0\": 1, \"m0\": 2}]]"), "Duplicate object member: \"m0\"");
}

TEST(ReadJson, ErrorBeforeTheDocumentEndsWinsOverTrailingText) {
    // The repeated name is noticed once its value is read, before anything after it.
    EXPECT_EQ(ErrorOf(R"({"a": 1, "a": 2 /)"), "Duplicate object member: \"a\"");
    EXPECT_EQ(ErrorOf(R"({"a": 1, "a": })"), "Error at line 1, Pos 15: Unexpected token (}) encountered.");
}

// A reader that recursed on the machine stack would overflow long before these depths.
constexpr size_t deepNesting = 1000000;

std::string NestedObjects(size_t depth, size_t closed) {
    std::string text;
    text.reserve(depth * 4 + 1);
    for (size_t i = 0; i < depth; ++i) text += "{a:";
    return text + "1" + std::string(closed, '}');
}

TEST(ReadJsonDeepNesting, UnclosedArraysEndInAnError) {
    EXPECT_EQ(ErrorOf(std::string(deepNesting, '[')), "Error at line 1, Pos 0: Unexpected EOF encountered.");
}

TEST(ReadJsonDeepNesting, UnclosedObjectsEndInAnError) {
    EXPECT_EQ(ErrorOf(NestedObjects(deepNesting, deepNesting - 1)),
              "Error at line 1, Pos 0: Expected comma (,) or square bracket (]), got token \"EOF\".");
}

// Once more containers are open than bytes are left to close them, the reader keeps only what
// it needs to find the error; blanks after the text leave room to close them all, so the same
// text read with every value kept must fail alike.
TEST(ReadJsonDeepNesting, TextThatCannotCloseFailsAsWithEveryValueKept) {
    const std::string heads[] = {std::string(1000, '['), NestedObjects(600, 0).substr(0, 1800), "{a:" + std::string(1000, '['),
                                 "[{a:[" + NestedObjects(600, 0).substr(0, 1800)};
    const char* tails[] = {
        "", "0", "{a:1, a:2}", "{a:[1,{b:0,b:1}]}", "{a: 1 2", R"({"a":1,})", "[{k: [1]}, {k: 2, k: 3}]",
        "{a: {b: [1, 2], c: 3}, d: [4], a: 5}", "{x: [[{y: 1}], 2], x: 0}", "\"abc", "1.e", "]", "}",
        "{m0:0,m1:0,m2:0,m3:0,m4:0,m5:0,m6:0,m7:0,m8:0,m9:0,m10:0,m11:0,m12:0,m13:0,m14:0,m15:0,m16:0,m3:1}",
    };
    for (const std::string& head : heads) {
        for (const char* tail : tails) {
            const std::string text = head + tail;
            const std::string error = ErrorOf(text);
            EXPECT_NE(error, "(no error)") << text;
            EXPECT_EQ(error, ErrorOf(text + std::string(text.size(), ' '))) << text;
        }
    }
}

TEST(ReadJsonDeepNesting, ClosedArraysGiveTheWholeTreeAndAreReleased) {
    std::optional<JsonValue> document =
        ReadJson(std::string(deepNesting, '[') + "\"bottom\"" + std::string(deepNesting, ']'));
    ASSERT_TRUE(document.has_value());
    const JsonValue* value = &*document;
    size_t depth = 0;
    while (value->Kind() == JsonKind::Array) {
        ASSERT_EQ(value->ArrayElements().size(), 1u);
        value = &value->ArrayElements().front();
        ++depth;
    }
    EXPECT_EQ(depth, deepNesting);
    EXPECT_EQ(value->StringValue(), "bottom");
    document.reset();  // released without recursion as well
}

TEST(ReadJsonDeepNesting, ClosedObjectsGiveTheWholeTree) {
    const std::optional<JsonValue> document = ReadJson(NestedObjects(deepNesting, deepNesting));
    ASSERT_TRUE(document.has_value());
    EXPECT_EQ(document->Find("a.a.a")->Kind(), JsonKind::Object);
}

}  // namespace
