/*
 * Holds the texts on which jsoncpp's reading is compared, each with whether jsoncpp accepts it and
 * what it gives. JsoncppCases builds that table. RenderJsoncppDocument turns a JsonValue into the
 * compact text a case's result holds, so a parsed document can be compared with the table by plain
 * string equality. It calls RenderJsoncppReal for reals and itself for each element and member.
 */
#pragma once
// Inputs on which jsoncpp's default reading is easy to get wrong, each with what jsoncpp 1.9.5
// makes of it. jsoncpp_reader_test.cpp holds ReadJsonAsJsoncpp to this table everywhere;
// jsoncpp_reader_posix_test.cpp holds the table itself to the real jsoncpp on the host, so
// that no line of it is a guess.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/json/value.hpp"

// One input with its expected outcome; the same struct also carries what the real reader returned.
struct JsoncppCase {
    // Only printed beside a failed expectation, to tell the cases apart.
    const char* label;
    // A std::string so that texts with NUL bytes, such as the UTF-16 byte-order mark case, keep
    // their full length.
    std::string text;
    // Whether reading succeeds; it picks the meaning of result.
    bool accepted;
    std::string result;  // accepted: the document as RenderJsoncppDocument gives it; else the error
};

// Builds the table afresh on each call, accepted cases first and refused ones after.
inline std::vector<JsoncppCase> JsoncppCases() {
    // At the nesting limit: 1000 arrays each opened and closed are still accepted and render as
    // the same 2000 characters.
    const std::string deep1000 = std::string(1000, '[') + std::string(1000, ']');
    // One level more, and the reading stops with the stack-limit message instead of a positioned
    // error.
    const std::string deep1001 = std::string(1001, '[') + std::string(1001, ']');
    // A refused case's result has the form "* Line L, Column C", a newline, two spaces, the
    // message and a newline. An escape error adds a "See Line L, Column C for detail." line. In
    // the 64-bit case, 18446744073709551615 fits an unsigned integer and keeps its digits, while
    // 18446744073709551616 becomes a real rendered as 1.8446744073709552e+19.
    return {
        {"standard JSON", R"({"a": [1, -2, 3.5, "x", true, false, null]})", true,
         R"({"a":[1,-2,3.5,"x",true,false,null]})"},
        {"comments of both kinds", "/* before */ {\"a\": 1 // after\n}", true, R"({"a":1})"},
        {"a comma before the end of an object", R"({"a": 1,})", true, R"({"a":1})"},
        {"a comma before the end of an array", "[1, 2,]", true, "[1,2]"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF{\"a\": 1}", true, R"({"a":1})"},
        {"text after the first value", R"({"a": 1} and then {)", true, R"({"a":1})"},
        {"raw control characters in a string", "{\"a\": \"x\ny\tz\x01\"}", true, "{\"a\":\"x\ny\tz\x01\"}"},
        {"a plus sign and leading zeros", "[+1, 007, -0]", true, "[1,7,0]"},
        {"a lone minus is zero", "[-]", true, "[0]"},
        {"the last of repeated names wins", R"({"a": 1, "b": 2, "a": {"c": 3}})", true, R"({"a":{"c":3},"b":2})"},
        {"after a comment any token stands for the comma", R"({"a": 1 /* c */ 5 "b": 2})", true, R"({"a":1,"b":2})"},
        {"any value as the root", "true", true, "true"},
        {"escapes and a surrogate pair", R"(["\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00"])", true,
         "[\"\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80\"]"},
        {"a lone low surrogate is encoded as it is", R"(["\udc00"])", true, "[\"\xED\xB0\x80\"]"},
        {"numbers past 64 bits become reals", "[18446744073709551615, 18446744073709551616, -9223372036854775809]",
         true, "[18446744073709551615,1.8446744073709552e+19,-9.2233720368547758e+18]"},
        {"a thousand levels of nesting", deep1000, true, std::string(1000, '[') + std::string(1000, ']')},

        {"single quotes", "{'a': 1}", false, "* Line 1, Column 2\n  Missing '}' or object member name\n"},
        {"a bare member name", "{a: 1}", false, "* Line 1, Column 2\n  Missing '}' or object member name\n"},
        {"a comma alone in an object", "{,}", false, "* Line 1, Column 2\n  Missing '}' or object member name\n"},
        {"a comment between a name and its colon", R"({"a" /* c */ : 1})", false,
         "* Line 1, Column 6\n  Missing ':' after object member name\n"},
        {"a comment right before the end of an array", "[1, /* c */ ]", false,
         "* Line 1, Column 13\n  Syntax error: value, object or array expected.\n"},
        {"a comma alone in an array", "[,]", false,
         "* Line 1, Column 2\n  Syntax error: value, object or array expected.\n"},
        {"no value at all", "", false, "* Line 1, Column 1\n  Syntax error: value, object or array expected.\n"},
        {"only a comment", "// nothing\n", false,
         "* Line 2, Column 1\n  Syntax error: value, object or array expected.\n"},
        {"an unclosed comment", "/* never closed", false,
         "* Line 1, Column 1\n  Syntax error: value, object or array expected.\n"},
        {"a UTF-16 byte-order mark", std::string("\xFF\xFE{\0\"\0}\0", 8), false,
         "* Line 1, Column 1\n  Syntax error: value, object or array expected.\n"},
        {"NaN", "[NaN]", false, "* Line 1, Column 2\n  Syntax error: value, object or array expected.\n"},
        {"Infinity after a sign", "[-Infinity]", false,
         "* Line 1, Column 2\n  Syntax error: value, object or array expected.\n"},
        {"a real too large for a double", "[1e999]", false, "* Line 1, Column 2\n  '1e999' is not a number.\n"},
        {"an exponent without digits", "[1e]", false, "* Line 1, Column 2\n  '1e' is not a number.\n"},
        {"a lone plus", "[+]", false, "* Line 1, Column 2\n  '+' is not a number.\n"},
        {"a point first", "[.5]", false, "* Line 1, Column 2\n  Syntax error: value, object or array expected.\n"},
        {"a missing colon", R"({"a" 1})", false, "* Line 1, Column 6\n  Missing ':' after object member name\n"},
        {"a missing comma in an object", R"({"a": 1 "b": 2})", false,
         "* Line 1, Column 9\n  Missing ',' or '}' in object declaration\n"},
        {"a missing comma in an array", "[1 2]", false, "* Line 1, Column 4\n  Missing ',' or ']' in array declaration\n"},
        {"a null byte ends the text outside strings", std::string("{\"a\": 1\0}", 9), false,
         "* Line 1, Column 8\n  Missing ',' or '}' in object declaration\n"},
        {"lines end at CR LF, CR and LF", "{\r\n\"a\": 1,\r\"b\": 2\n\"c\"}", false,
         "* Line 4, Column 1\n  Missing ',' or '}' in object declaration\n"},
        {"an unknown escape", R"(["\x"])", false,
         "* Line 1, Column 2\n  Bad escape sequence in string\nSee Line 1, Column 5 for detail.\n"},
        {"a short unicode escape", R"(["\u12"])", false,
         "* Line 1, Column 2\n  Bad unicode escape sequence in string: four digits expected.\n"
         "See Line 1, Column 5 for detail.\n"},
        {"a high surrogate alone", R"(["\ud800"])", false,
         "* Line 1, Column 2\n  additional six characters expected to parse unicode surrogate pair.\n"
         "See Line 1, Column 9 for detail.\n"},
        {"an unclosed string", R"({"a": "x)", false, "* Line 1, Column 7\n  Syntax error: value, object or array expected.\n"},
        {"a word that is almost true", "[tru]", false,
         "* Line 1, Column 2\n  Syntax error: value, object or array expected.\n"},
        {"one level past the limit", deep1001, false, "Exceeded stackLimit in readValue()."},
    };
}

// The rendering in which documents are compared: members sorted by name (jsoncpp keeps them
// so), integers as their digits, reals with 17 significant digits, strings as their bytes.
inline std::string RenderJsoncppReal(double value) {
    // "%.17g" writes at most 24 characters (sign, 17 digits, point, 'e', exponent sign and three
    // digits), so 40 leaves room for the terminator.
    char text[40];
    // Seventeen significant digits tell any two distinct doubles apart, so equal text means equal
    // value. For example, -9223372036854775809 becomes -9.2233720368547758e+18.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Renders recursively, with no blanks; array elements keep their order, while object members are
// sorted by name.
inline std::string RenderJsoncppDocument(const JsonValue& value) {
    std::string out;
    switch (value.Kind()) {
    case JsonKind::Null: return "null";
    case JsonKind::Boolean: return value.BooleanValue() ? "true" : "false";
    // The integer as its own digits, so values beyond int64 such as 18446744073709551615 stay
    // exact.
    case JsonKind::Integer: return value.IntegerDigits();
    case JsonKind::Real: return RenderJsoncppReal(value.RealValue());
    case JsonKind::String:
        out += '"';
        // The bytes go out unescaped, so a decoded quote or control character appears raw, as the
        // escape case's expected result shows.
        out += value.StringValue();
        out += '"';
        return out;
    case JsonKind::Array:
        out += '[';
        for (const JsonValue& element : value.ArrayElements()) {
            // The output is only "[" before the first element, so every element but the first gets
            // a leading comma.
            if (out.size() > 1) out += ',';
            out += RenderJsoncppDocument(element);
        }
        out += ']';
        return out;
    case JsonKind::Object: {
        // Members are gathered as name and pointer pairs so they can be sorted without copying the
        // values.
        std::vector<std::pair<std::string_view, const JsonValue*>> members;
        for (const JsonMember member : value.ObjectMembers()) members.emplace_back(member.name, &member.value);
        // Byte-wise name order. {"a":1,"b":2,"a":{"c":3}} read by jsoncpp renders as
        // {"a":{"c":3},"b":2}.
        std::sort(members.begin(), members.end(), [](auto& a, auto& b) { return a.first < b.first; });
        out += '{';
        for (const auto& [name, member] : members) {
            if (out.size() > 1) out += ',';
            out += '"';
            out += name;
            out += "\":";
            out += RenderJsoncppDocument(*member);
        }
        out += '}';
        return out;
    }
    }
    // Reached only for a kind the switch does not name.
    return "?";
}
