#include "platform/base/json_reader.hpp"

#include <charconv>
#include <deque>
#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "platform/base/errors.hpp"
#include "platform/base/json_lexer.hpp"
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
JsonValue NumberValue(const JsonLexer& lexer, const JsonToken& token) {
    const std::string& text = token.text;
    // Most numbers of a document are plain integers: perhaps a "-", then only digits.
    const size_t firstDigit = text[0] == '-' ? 1 : 0;
    size_t digitsEnd = firstDigit;
    while (digitsEnd < text.size() && IsAsciiDigit(text[digitsEnd])) ++digitsEnd;
    if (digitsEnd == text.size() && digitsEnd > firstDigit) return JsonValue::MakeInteger(text);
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
    if (!point && !hasExponent) return JsonValue::MakeInteger(text);

    // Exact by a single rounding when both the digits and the power of ten are exact doubles:
    // the common case, and much quicker than the general conversion.
    constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const long long scale = exponent - fractionDigits;
    if (significantDigits <= 19 && significand <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        double value = static_cast<double>(significand);
        value = scale < 0 ? value / powersOfTen[-scale] : value * powersOfTen[scale];
        return JsonValue::MakeReal(negative ? -value : value);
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
    return JsonValue::MakeReal(value);
}

// The arrays and objects still open, innermost last: an explicit stack instead of recursion,
// so that nesting depth is bounded by memory and not by the machine stack. The values read so
// far in all open containers share two stacks, and a container gets a block of its own, of
// the exact size, only when it closes: no container of the document grows element by element.
// Arrays opened one straight inside the other share one frame, so that a text of nothing but
// "[" costs no memory for its depth.
class OpenContainers {
public:
    bool Empty() const { return open.empty(); }
    bool InnermostIsObject() const { return open.back().isObject; }

    void OpenArray() {
        // Inside an array that has no value yet, the new one begins where it does.
        if (!open.empty() && !open.back().isObject && open.back().first == elements.size() &&
            open.back().depth < UINT32_MAX) {
            ++open.back().depth;
        } else {
            open.push_back({elements.size(), 1, false});
        }
        ++depth;
    }
    void OpenObject() {
        open.push_back({members.size(), 1, true});
        ++depth;
    }

    // Objects only: the name of the member whose value is read next.
    void SetPendingName(std::string&& name) { members.push_back(JsonMember{std::move(name), JsonValue()}); }

    void Add(JsonValue&& value) {
        const Frame& innermost = open.back();
        if (!innermost.isObject) {
            elements.push_back(std::move(value));
            return;
        }
        if (IsRepeated(innermost.first)) {
            throw EJsonParserError("Duplicate object member: \"" + members.back().name + "\"");
        }
        members.back().value = std::move(value);
    }

    JsonValue Close() {
        Frame& innermost = open.back();
        const Frame closing = innermost;
        if (--innermost.depth == 0) open.pop_back();
        --depth;
        if (!closing.isObject) return TakeFrom(elements, closing.first, JsonValue::TakeArray);
        if (!indexes.empty() && indexes.back().depth > depth) indexes.pop_back();
        return JsonValue::TakeObject(members, closing.first);
    }

private:
    struct Frame {
        size_t first;    // where its values begin on `elements` or `members`
        uint32_t depth;  // arrays opened one inside the other, sharing `first`; objects 1
        bool isObject;
    };
    struct NameIndex {
        size_t depth;  // of the object, counted from 1
        std::unordered_set<std::string> names;
    };
    std::vector<Frame> open;
    size_t depth = 0;                 // containers open, frames shared or not
    std::vector<JsonValue> elements;
    std::deque<JsonMember> members;  // the last one's value is pending while it is read
    std::vector<NameIndex> indexes;   // for the open objects that have grown large

    template <typename T>
    static JsonValue TakeFrom(std::vector<T>& stack, size_t first, JsonValue (*make)(std::span<T>)) {
        JsonValue container = make(std::span<T>(stack).subspan(first));
        stack.erase(stack.begin() + static_cast<ptrdiff_t>(first), stack.end());
        return container;
    }

    // Whether the last member's name is used before it in its object. Small objects are
    // searched; a large one gets an index, so that a huge object is not checked for repeats
    // in quadratic time.
    bool IsRepeated(size_t first) {
        constexpr size_t indexFrom = 16;
        const std::string& name = members.back().name;
        if (!indexes.empty() && indexes.back().depth == depth) {
            return !indexes.back().names.insert(name).second;
        }
        const size_t last = members.size() - 1;
        for (size_t i = first; i < last; ++i) {
            if (members[i].name == name) return true;
        }
        if (members.size() - first >= indexFrom) {
            NameIndex index{depth, {}};
            for (size_t i = first; i < members.size(); ++i) index.names.insert(members[i].name);
            indexes.push_back(std::move(index));
        }
        return false;
    }
};

// At a member: takes its name and colon, and leaves `token` at the start of its value.
void ReadMemberName(JsonLexer& lexer, JsonToken& token, OpenContainers& open) {
    if (token.kind != JsonTokenKind::String && token.kind != JsonTokenKind::Identifier) {
        Fail(lexer, token, "Expected element name, got token \"" + TokenText(token) + "\"");
    }
    open.SetPendingName(std::move(token.text));
    lexer.Next();
    if (token.kind != JsonTokenKind::Colon) {
        Fail(lexer, token, "Expected colon (:), got token \"" + TokenText(token) + "\".");
    }
    lexer.Next();
}

}  // namespace

std::optional<JsonValue> ReadJson(std::string_view text) {
    JsonLexer lexer(text);
    // Every lexer.Next() refills this one token.
    JsonToken& token = lexer.Next();
    if (token.kind == JsonTokenKind::Eof) return std::nullopt;

    OpenContainers open;
    for (;;) {
        // Here `token` begins a value.
        JsonValue value;
        switch (token.kind) {
        case JsonTokenKind::SquareOpen:
            lexer.Next();
            if (token.kind == JsonTokenKind::SquareClose) {
                value = JsonValue::MakeArray();
                break;
            }
            open.OpenArray();
            continue;
        case JsonTokenKind::CurlyOpen:
            lexer.Next();
            if (token.kind == JsonTokenKind::CurlyClose) {
                value = JsonValue::MakeObject();
                break;
            }
            open.OpenObject();
            ReadMemberName(lexer, token, open);
            continue;
        case JsonTokenKind::String: value = JsonValue::MakeString(std::move(token.text)); break;
        case JsonTokenKind::Number: value = NumberValue(lexer, token); break;
        case JsonTokenKind::True: value = JsonValue::MakeBoolean(true); break;
        case JsonTokenKind::False: value = JsonValue::MakeBoolean(false); break;
        case JsonTokenKind::Null: break;
        case JsonTokenKind::Eof: Fail(lexer, token, "Unexpected EOF encountered.");
        default: Fail(lexer, token, "Unexpected token (" + TokenText(token) + ") encountered.");
        }

        // The value is complete: it goes into the innermost open container, and every
        // container that closes right after goes into the one around it.
        for (;;) {
            if (open.Empty()) return value;
            open.Add(std::move(value));
            lexer.Next();
            if (token.kind == JsonTokenKind::Comma) {
                lexer.Next();
                if (open.InnermostIsObject()) {
                    if (token.kind == JsonTokenKind::CurlyClose) {
                        Fail(lexer, token, "Unexpected token (}) encountered.");
                    }
                    ReadMemberName(lexer, token, open);
                }
                break;  // a "]" straight after the comma fails as a value
            }
            const JsonTokenKind closing =
                open.InnermostIsObject() ? JsonTokenKind::CurlyClose : JsonTokenKind::SquareClose;
            if (token.kind != closing) {
                Fail(lexer, token,
                     "Expected comma (,) or square bracket (]), got token \"" + TokenText(token) + "\".");
            }
            value = open.Close();
        }
    }
}
