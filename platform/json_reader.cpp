#include "platform/json_reader.hpp"

#include <charconv>
#include <deque>
#include <unordered_set>
#include <vector>

#include "platform/errors.hpp"
#include "platform/json_lexer.hpp"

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

[[noreturn]] void Fail(const JsonToken& token, const std::string& what) {
    throw EJsonParserError("Error at line " + std::to_string(token.line) + ", Pos " +
                           std::to_string(token.column) + ": " + what);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A number token's value. Its text has the lexer's shape; here it must also hold a digit
// before the exponent and one after an "e". Integers stay exact at any length; a real number
// too large for a double is refused, one too small becomes zero.
JsonValue NumberValue(const JsonToken& token) {
    const std::string& text = token.text;
    const auto notANumber = [&] { Fail(token, "Number is not an integer or real number: " + text); };
    const bool negative = !text.empty() && text[0] == '-';
    size_t i = negative ? 1 : 0;
    // The power of ten of the first significant digit, to tell overflow from underflow.
    long long integerDigits = 0, fractionZeros = 0;
    bool significant = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (text[i] != '0') significant = true;
        if (significant) ++integerDigits;
    }
    bool anyDigit = i > (negative ? 1u : 0u);
    const bool point = i < text.size() && text[i] == '.';
    if (point) {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            anyDigit = true;
            if (text[i] != '0') significant = true;
            if (!significant) ++fractionZeros;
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
// so that nesting depth is bounded by memory and not by the machine stack. Deques, because a
// million open levels must not be copied around as a vector grows.
class OpenContainers {
public:
    bool Empty() const { return containers.empty(); }
    bool InnermostIsObject() const { return containers.back().Kind() == JsonKind::Object; }

    void Open(JsonValue container) {
        if (container.Kind() == JsonKind::Object) pendingNames.emplace_back();
        containers.push_back(std::move(container));
    }

    // Objects only: the name of the member whose value is read next.
    void SetPendingName(std::string name) { pendingNames.back() = std::move(name); }

    void Add(JsonValue value) {
        JsonValue& container = containers.back();
        if (container.Kind() != JsonKind::Object) {
            container.Append(std::move(value));
            return;
        }
        std::string& name = pendingNames.back();
        if (IsRepeated(container, name)) throw EJsonParserError("Duplicate object member: \"" + name + "\"");
        container.AddMember(std::move(name), std::move(value));
    }

    JsonValue Close() {
        JsonValue container = std::move(containers.back());
        containers.pop_back();
        if (container.Kind() == JsonKind::Object) {
            pendingNames.pop_back();
            if (!indexes.empty() && indexes.back().depth > containers.size()) indexes.pop_back();
        }
        return container;
    }

private:
    struct NameIndex {
        size_t depth;  // of the object, counted from 1
        std::unordered_set<std::string> names;
    };
    std::deque<JsonValue> containers;
    std::deque<std::string> pendingNames;  // one for each open object
    std::vector<NameIndex> indexes;        // for the open objects that have grown large

    // Small objects are searched; a large one gets an index, so that a huge object is not
    // checked for repeats in quadratic time.
    bool IsRepeated(const JsonValue& container, const std::string& name) {
        constexpr size_t indexFrom = 16;
        if (!indexes.empty() && indexes.back().depth == containers.size()) {
            return !indexes.back().names.insert(name).second;
        }
        if (container.Member(name) != nullptr) return true;
        const JsonValue::Members& members = container.ObjectMembers();
        if (members.size() + 1 >= indexFrom) {
            NameIndex index{containers.size(), {}};
            for (const JsonMember& member : members) index.names.insert(member.name);
            index.names.insert(name);
            indexes.push_back(std::move(index));
        }
        return false;
    }
};

// At a member: takes its name and colon, and leaves `token` at the start of its value.
void ReadMemberName(JsonLexer& lexer, JsonToken& token, OpenContainers& open) {
    if (token.kind != JsonTokenKind::String && token.kind != JsonTokenKind::Identifier) {
        Fail(token, "Expected element name, got token \"" + TokenText(token) + "\"");
    }
    open.SetPendingName(std::move(token.text));
    token = lexer.Next();
    if (token.kind != JsonTokenKind::Colon) {
        Fail(token, "Expected colon (:), got token \"" + TokenText(token) + "\".");
    }
    token = lexer.Next();
}

}  // namespace

std::optional<JsonValue> ReadJson(std::string_view text) {
    JsonLexer lexer(text);
    JsonToken token = lexer.Next();
    if (token.kind == JsonTokenKind::Eof) return std::nullopt;

    OpenContainers open;
    for (;;) {
        // Here `token` begins a value.
        JsonValue value;
        switch (token.kind) {
        case JsonTokenKind::SquareOpen:
            token = lexer.Next();
            if (token.kind == JsonTokenKind::SquareClose) {
                value = JsonValue::MakeArray();
                break;
            }
            open.Open(JsonValue::MakeArray());
            continue;
        case JsonTokenKind::CurlyOpen:
            token = lexer.Next();
            if (token.kind == JsonTokenKind::CurlyClose) {
                value = JsonValue::MakeObject();
                break;
            }
            open.Open(JsonValue::MakeObject());
            ReadMemberName(lexer, token, open);
            continue;
        case JsonTokenKind::String: value = JsonValue::MakeString(std::move(token.text)); break;
        case JsonTokenKind::Number: value = NumberValue(token); break;
        case JsonTokenKind::True: value = JsonValue::MakeBoolean(true); break;
        case JsonTokenKind::False: value = JsonValue::MakeBoolean(false); break;
        case JsonTokenKind::Null: break;
        case JsonTokenKind::Eof: Fail(token, "Unexpected EOF encountered.");
        default: Fail(token, "Unexpected token (" + TokenText(token) + ") encountered.");
        }

        // The value is complete: it goes into the innermost open container, and every
        // container that closes right after goes into the one around it.
        for (;;) {
            if (open.Empty()) return value;
            open.Add(std::move(value));
            token = lexer.Next();
            if (token.kind == JsonTokenKind::Comma) {
                token = lexer.Next();
                if (open.InnermostIsObject()) {
                    if (token.kind == JsonTokenKind::CurlyClose) {
                        Fail(token, "Unexpected token (}) encountered.");
                    }
                    ReadMemberName(lexer, token, open);
                }
                break;  // a "]" straight after the comma fails as a value
            }
            const JsonTokenKind closing =
                open.InnermostIsObject() ? JsonTokenKind::CurlyClose : JsonTokenKind::SquareClose;
            if (token.kind != closing) {
                Fail(token,
                     "Expected comma (,) or square bracket (]), got token \"" + TokenText(token) + "\".");
            }
            value = open.Close();
        }
    }
}
