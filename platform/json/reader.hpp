#pragma once
// The lenient JSON reader for runtime manifests. On top of standard JSON it takes strings in
// single quotes (where \' is a quote), member names written bare as identifiers, true, false
// and null in any letter case, and numbers that begin with a point or with zeros. It refuses
// comments, a comma before "}" or "]", and a member name repeated within one object.
//
//     ReadJson("{name: 'Steam', TRUE_ONE: True} trailing text")  // an object of two members
//     ReadJson("  \r\n")                                          // std::nullopt, no error
//     ReadJson("{\"a\": 1,}")
//         // EJsonParserError "Error at line 1, Pos 9: Unexpected token (}) encountered."

#include <optional>
#include <string_view>

#include "platform/json/value.hpp"

// The first complete value of `text` is the document; nothing after it is read. Empty when
// the text holds no value at all. Raises EJsonParserError with the messages of the lexer
// (invalid character, unclosed string), "Duplicate object member: \"%s\"", or one that begins
// "Error at line %d, Pos %d: " and names the token at which reading stopped ("EOF" at the end,
// with Pos 0). Works without recursion, so any depth of nesting is read.
std::optional<JsonValue> ReadJson(std::string_view text);
