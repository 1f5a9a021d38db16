#pragma once
// Standard JSON out of a parsed document, and a comparison of two documents: the fuzz targets
// read what the lenient reader accepted back through the reader, and demand the same values.

#include <string>

#include "platform/json/value.hpp"

// The document as standard JSON (RFC 8259): strings in double quotes with the escapes the
// standard requires (\" \\ and \u00XX for control characters), integers as their digits,
// reals in exponent notation so that they read back as reals ("1.5e+00", "-0e+00").
// Bytes of no UTF-8 sequence stay as they are: the reader holds them so.
// WriteStandardJson(*ReadJson("{a: 'x\"', b: [TRUE, .5]}")) == R"({"a":"x\"","b":[true,5e-01]})".
// Works without recursion, like the reader.
std::string WriteStandardJson(const JsonValue& document);

// True when both hold the same values: same kinds, same members in the same order, integers
// with the same digits, reals with the same bits (so 0.0 and -0.0 differ).
bool SameDocument(const JsonValue& left, const JsonValue& right);
