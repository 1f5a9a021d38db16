#pragma once
// JSON read as jsoncpp 1.9.5 reads it through parseFromStream with a CharReaderBuilder left at
// its defaults: comments (/* */ and //) wherever a value, a member name or a separator may
// stand, a comma before "}" or "]", a UTF-8 byte-order mark, raw control characters inside
// strings, "+" before a number, leading zeros, and text after the first value are all taken;
// single quotes, bare names, NaN and Infinity are not. A member name given twice keeps its last
// value. Where jsoncpp's own rules look accidental, this follows them as they are: a comment
// between a member name and its colon is refused, a lone "-" is the number 0, and a comment
// directly before "]" is refused.
//
//     ReadJsonAsJsoncpp("{\"a\": 1, /* note */}").accepted         // true
//     ReadJsonAsJsoncpp("{'a': 1}").error.Formatted()
//         // "* Line 1, Column 2\n  Missing '}' or object member name\n"

#include <string>
#include <string_view>

#include "platform/json/value.hpp"

struct JsoncppError {
    int line = 0;        // from 1, of the token where reading stopped; 0 for a raised error
    int column = 0;      // from 1, in bytes
    std::string message; // jsoncpp's text: "Missing ',' or '}' in object declaration"
    int detailLine = 0;  // a second place the message points to ("See Line ..."), or 0
    int detailColumn = 0;
    bool raised = false; // jsoncpp raised an exception instead of reporting (nesting past 1000)

    // jsoncpp's getFormattedErrorMessages() for this error, or the exception's text.
    std::string Formatted() const;
    // One line for people: "line 3, column 7: Missing ',' or '}' in object declaration".
    std::string OneLine() const;
};

struct JsoncppReading {
    bool accepted = false;
    JsonValue document;  // when accepted: the value read (an object's members in first-seen order)
    JsoncppError error;  // when not
};

// Never raises; what jsoncpp raises is reported as an error with `raised` set.
JsoncppReading ReadJsonAsJsoncpp(std::string_view text);
