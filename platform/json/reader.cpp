#include "platform/json/reader.hpp"

#include <charconv>
#include <cstdint>
#include <string>

#include "platform/base/errors.hpp"
#include "platform/json/document_writer.hpp"
#include "platform/json/lexer.hpp"
#include "platform/base/text.hpp"

namespace {

std::string TokenText(const JsonToken& token) {
    switch (token.kind) {
    case JsonTokenKind::Eof: return "EOF";
    case JsonTokenKind::CurlyOpen: return "{";
    case JsonTokenKind::CurlyClose: return "}";
    case JsonTokenKind::SquareOpen: return "[";
    case JsonTokenKind::SquareClose: return "]";
    case JsonTokenKind::Comma: return ",";
    case JsonTokenKind::Colon: return ":";
    case JsonTokenKind::True: return "True";
    case JsonTokenKind::False: return "False";
    case JsonTokenKind::Null: return "Null";
    case JsonTokenKind::String:
    case JsonTokenKind::Number:
    case JsonTokenKind::Identifier: break;
    }
    return token.text;
}

[[noreturn]] void Fail(const JsonLexer& lexer, const JsonToken& token, const std::string& what) {
    throw EJsonParserError("Error at line " + std::to_string(token.line) + ", Pos " +
                           std::to_string(lexer.Column(token)) + ": " + what);
}

// A number token's value. Its text has the lexer's shape; here it must also hold a digit
// before the exponent and one after an "e". Integers stay exact at any length; a real number
// too large for a double is refused, one too small becomes zero.
void WriteNumber(const JsonLexer& lexer, const JsonToken& token, JsonDocumentWriter& out) {
    const std::string& text = token.text;
    // Most numbers of a document are plain integers: perhaps a "-", then only digits.
    const size_t firstDigit = text[0] == '-' ? 1 : 0;
    size_t digitsEnd = firstDigit;
    while (digitsEnd < text.size() && IsAsciiDigit(text[digitsEnd])) ++digitsEnd;
    if (digitsEnd == text.size() && digitsEnd > firstDigit) return out.Integer(text);
    const auto notANumber = [&] { Fail(lexer, token, "Number is not an integer or real number: " + text); };
    const bool negative = !text.empty() && text[0] == '-';
    size_t i = negative ? 1 : 0;
    // The power of ten of the first significant digit, to tell overflow from underflow.
    long long integerDigits = 0, fractionZeros = 0;
    bool significant = false;
    // The digits as one integer while they fit, and how many of them follow the point.
    uint64_t significand = 0;
    int significantDigits = 0;
    long long fractionDigits = 0;
    const auto take = [&](char digit) {
        if (digit != '0') significant = true;
        if (!significant) return;
        if (++significantDigits <= 19) significand = significand * 10 + static_cast<uint64_t>(digit - '0');
    };
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        take(text[i]);
        if (significant) ++integerDigits;
    }
    bool anyDigit = i > (negative ? 1u : 0u);
    const bool point = i < text.size() && text[i] == '.';
    if (point) {
        for (++i; i < text.size() && IsAsciiDigit(text[i]); ++i) {
            anyDigit = true;
            take(text[i]);
            if (!significant) ++fractionZeros;
            ++fractionDigits;
        }
    }
    const bool hasExponent = i < text.size();  // the lexer put an "e" here
    long long exponent = 0;
    if (hasExponent) {
        ++i;
        const bool negativeExponent = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == text.size()) notANumber();
        for (; i < text.size(); ++i) {
            if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (!anyDigit) notANumber();
    if (!point && !hasExponent) return out.Integer(text);

    // Exact by a single rounding when both the digits and the power of ten are exact doubles:
    // the common case, and much quicker than the general conversion.
    constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const long long scale = exponent - fractionDigits;
    if (significantDigits <= 19 && significand <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        double value = static_cast<double>(significand);
        value = scale < 0 ? value / powersOfTen[-scale] : value * powersOfTen[scale];
        return out.Real(negative ? -value : value);
    }

    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec == std::errc::result_out_of_range) {
        const long long magnitude =
            integerDigits > 0 ? integerDigits - 1 + exponent : exponent - fractionZeros - 1;
        if (magnitude >= 0) notANumber();
        value = negative ? -0.0 : 0.0;
    } else if (result.ec != std::errc() || result.ptr != end) {
        notANumber();
    }
    out.Real(value);
}

// At a member: takes its name and colon, and leaves `token` at the start of its value.
void ReadMemberName(JsonLexer& lexer, JsonToken& token, JsonDocumentWriter& out) {
    if (token.kind != JsonTokenKind::String && token.kind != JsonTokenKind::Identifier) {
        Fail(lexer, token, "Expected element name, got token \"" + TokenText(token) + "\"");
    }
    out.Name(token.text);
    lexer.Next();
    if (token.kind != JsonTokenKind::Colon) {
        Fail(lexer, token, "Expected colon (:), got token \"" + TokenText(token) + "\".");
    }
    lexer.Next();
}

// Every open container needs a byte of the text to close it: with more of them open than
// bytes left from `token` on, no document can come of the text, and the reading goes on only
// for its error.
void DiscardIfUnclosable(JsonDocumentWriter& out, std::string_view text, const JsonToken& token) {
    if (!out.Discarding() && out.Depth() > text.size() - token.offset) out.Discard();
}

}  // namespace

std::optional<JsonValue> ReadJson(std::string_view text) {
    JsonLexer lexer(text);
    // Every lexer.Next() refills this one token.
    JsonToken& token = lexer.Next();
    if (token.kind == JsonTokenKind::Eof) return std::nullopt;

    // No recursion: the open containers are the writer's, so nesting depth is bounded by
    // memory and not by the machine stack.
    JsonDocumentWriter out(text.size());
    for (;;) {
        // Here `token` begins a value.
        switch (token.kind) {
        case JsonTokenKind::SquareOpen:
            lexer.Next();
            out.OpenArray();
            DiscardIfUnclosable(out, text, token);
            if (token.kind == JsonTokenKind::SquareClose) {
                out.Close();
                break;
            }
            continue;
        case JsonTokenKind::CurlyOpen:
            lexer.Next();
            out.OpenObject();
            DiscardIfUnclosable(out, text, token);
            if (token.kind == JsonTokenKind::CurlyClose) {
                out.Close();
                break;
            }
            ReadMemberName(lexer, token, out);
            continue;
        case JsonTokenKind::String: out.String(token.text); break;
        case JsonTokenKind::Number: WriteNumber(lexer, token, out); break;
        case JsonTokenKind::True: out.Boolean(true); break;
        case JsonTokenKind::False: out.Boolean(false); break;
        case JsonTokenKind::Null: out.Null(); break;
        case JsonTokenKind::Eof: Fail(lexer, token, "Unexpected EOF encountered.");
        default: Fail(lexer, token, "Unexpected token (" + TokenText(token) + ") encountered.");
        }

        // A value is complete in the innermost open container, and so is every container that
        // closes right after it, in the one around it.
        for (;;) {
            if (!out.AnyOpen()) return out.Finish();
            if (out.InnermostIsObject() && out.Repeated() != 0) {
                throw EJsonParserError("Duplicate object member: \"" + std::string(out.LastName()) + "\"");
            }
            lexer.Next();
            if (token.kind == JsonTokenKind::Comma) {
                lexer.Next();
                if (out.InnermostIsObject()) {
                    if (token.kind == JsonTokenKind::CurlyClose) {
                        Fail(lexer, token, "Unexpected token (}) encountered.");
                    }
                    ReadMemberName(lexer, token, out);
                }
                break;  // a "]" straight after the comma fails as a value
            }
            const JsonTokenKind closing =
                out.InnermostIsObject() ? JsonTokenKind::CurlyClose : JsonTokenKind::SquareClose;
            if (token.kind != closing) {
                Fail(lexer, token,
                     "Expected comma (,) or square bracket (]), got token \"" + TokenText(token) + "\".");
            }
            out.Close();
        }
    }
}
