#include "platform/json/jsoncpp_reader.hpp"

#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "platform/json/document_writer.hpp"

// The reading below keeps the shape of jsoncpp's OurReader, token kinds and loops included, so
// that it can be held against jsoncpp line by line: its quirks are the point. What jsoncpp does
// after its first error (skipping ahead to recover) never changes the outcome, since every
// caller gives up on that error, so it is left out; so are comments, which it only stores.

namespace {

constexpr size_t stackLimit = 1000;  // CharReaderBuilder's default "stackLimit"

enum class TokenType {
    EndOfStream,
    ObjectBegin,
    ObjectEnd,
    ArrayBegin,
    ArrayEnd,
    String,
    Number,
    True,
    False,
    Null,
    ArraySeparator,
    MemberSeparator,
    Comment,
    Error,
};

struct Token {
    TokenType type = TokenType::Error;
    const char* start = nullptr;
    const char* end = nullptr;
};

// What jsoncpp raises (throwRuntimeError) instead of reporting.
struct Raised {
    std::string message;
};

std::string CodePointToUtf8(unsigned int cp) {
    std::string result;
    if (cp <= 0x7F) {
        result += static_cast<char>(cp);
    } else if (cp <= 0x7FF) {
        result += static_cast<char>(0xC0 | (0x1F & (cp >> 6)));
        result += static_cast<char>(0x80 | (0x3F & cp));
    } else if (cp <= 0xFFFF) {
        result += static_cast<char>(0xE0 | (0xF & (cp >> 12)));
        result += static_cast<char>(0x80 | (0x3F & (cp >> 6)));
        result += static_cast<char>(0x80 | (0x3F & cp));
    } else if (cp <= 0x10FFFF) {
        result += static_cast<char>(0xF0 | (0x7 & (cp >> 18)));
        result += static_cast<char>(0x80 | (0x3F & (cp >> 12)));
        result += static_cast<char>(0x80 | (0x3F & (cp >> 6)));
        result += static_cast<char>(0x80 | (0x3F & cp));
    }
    return result;
}

class Reader {
public:
    Reader(const char* begin, const char* end, JsonDocumentWriter& out)
        : begin(begin), end(end), current(begin), out(out) {}

    bool Parse() {
        // The byte-order mark is skipped before anything else, and lines and columns count from
        // behind it.
        if (end - begin >= 3 && std::string_view(begin, 3) == "\xEF\xBB\xBF") {
            begin += 3;
            current = begin;
        }
        return ReadValue();
        // Whatever follows the first value is read as one more token and ignored.
    }

    JsoncppError TakeError() { return std::move(error); }

private:
    const char* begin;
    const char* end;
    const char* current;
    size_t nodes = 1;  // jsoncpp's stack of values being read, the root included
    JsonDocumentWriter& out;
    JsoncppError error;
    std::string decoded;  // the string being decoded, its room kept from one to the next

    char NextChar() { return current == end ? '\0' : *current++; }

    void SkipSpaces() {
        while (current != end && (*current == ' ' || *current == '\t' || *current == '\r' || *current == '\n')) ++current;
    }

    bool Match(std::string_view pattern) {
        if (static_cast<size_t>(end - current) < pattern.size()) return false;
        if (std::string_view(current, pattern.size()) != pattern) return false;
        current += pattern.size();
        return true;
    }

    bool ReadToken(Token& token) {
        SkipSpaces();
        token.start = current;
        const char c = NextChar();
        bool ok = true;
        switch (c) {
        case '{': token.type = TokenType::ObjectBegin; break;
        case '}': token.type = TokenType::ObjectEnd; break;
        case '[': token.type = TokenType::ArrayBegin; break;
        case ']': token.type = TokenType::ArrayEnd; break;
        case '"':
            token.type = TokenType::String;
            ok = ReadString();
            break;
        case '/':
            token.type = TokenType::Comment;
            ok = ReadComment();
            break;
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            token.type = TokenType::Number;
            ReadNumber(false);
            break;
        case '-':
        case '+':
            // A sign before "I" would be an infinity, which the defaults do not allow.
            token.type = TokenType::Number;
            ok = ReadNumber(true);
            break;
        case 't':
            token.type = TokenType::True;
            ok = Match("rue");
            break;
        case 'f':
            token.type = TokenType::False;
            ok = Match("alse");
            break;
        case 'n':
            token.type = TokenType::Null;
            ok = Match("ull");
            break;
        case ',': token.type = TokenType::ArraySeparator; break;
        case ':': token.type = TokenType::MemberSeparator; break;
        case '\0':
            // The end of the text, and equally a null byte anywhere outside a string.
            token.type = TokenType::EndOfStream;
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) token.type = TokenType::Error;
        token.end = current;
        return ok;
    }

    bool ReadComment() {
        const char c = NextChar();
        if (c == '*') return ReadCStyleComment();
        if (c == '/') return ReadCppStyleComment();
        return false;
    }

    bool ReadCStyleComment() {
        while (current + 1 < end) {
            const char c = NextChar();
            if (c == '*' && *current == '/') break;
        }
        return NextChar() == '/';
    }

    bool ReadCppStyleComment() {
        while (current != end) {
            const char c = NextChar();
            if (c == '\n') break;
            if (c == '\r') {
                if (current != end && *current == '\n') NextChar();
                break;
            }
        }
        return true;
    }

    bool ReadNumber(bool checkInfinity) {
        const char* p = current;
        if (checkInfinity && p != end && *p == 'I') {
            current = ++p;
            return false;
        }
        char c = '0';  // stands for the character already taken
        const auto advance = [&] { return (current = p) < end ? *p++ : '\0'; };
        while (c >= '0' && c <= '9') c = advance();
        if (c == '.') {
            c = advance();
            while (c >= '0' && c <= '9') c = advance();
        }
        if (c == 'e' || c == 'E') {
            c = advance();
            if (c == '+' || c == '-') c = advance();
            while (c >= '0' && c <= '9') c = advance();
        }
        return true;
    }

    bool ReadString() {
        char c = '\0';
        while (current != end) {
            c = NextChar();
            if (c == '\\')
                NextChar();
            else if (c == '"')
                break;
        }
        return c == '"';
    }

    void SkipCommentTokens(Token& token) {
        do {
            ReadToken(token);
        } while (token.type == TokenType::Comment);
    }

    bool ReadValue() {
        if (nodes > stackLimit) throw Raised{"Exceeded stackLimit in readValue()."};
        Token token;
        SkipCommentTokens(token);
        switch (token.type) {
        case TokenType::ObjectBegin: return ReadObject();
        case TokenType::ArrayBegin: return ReadArray();
        case TokenType::Number: return DecodeNumber(token);
        case TokenType::String: {
            decoded.clear();
            if (!DecodeString(token, decoded)) return false;
            out.String(decoded);
            return true;
        }
        case TokenType::True: out.Boolean(true); return true;
        case TokenType::False: out.Boolean(false); return true;
        case TokenType::Null: out.Null(); return true;
        default: return AddError("Syntax error: value, object or array expected.", token);
        }
    }

    // A value read into a container: jsoncpp counts it on its stack while it is read.
    bool ReadNested() {
        ++nodes;
        const bool ok = ReadValue();
        --nodes;
        return ok;
    }

    bool ReadObject() {
        out.OpenObject();
        Token tokenName;
        while (ReadToken(tokenName)) {
            bool initialTokenOk = true;
            while (tokenName.type == TokenType::Comment && initialTokenOk) initialTokenOk = ReadToken(tokenName);
            if (!initialTokenOk) break;
            // An empty object, or a comma before the end: the defaults allow trailing commas.
            if (tokenName.type == TokenType::ObjectEnd) {
                out.Close();
                return true;
            }
            if (tokenName.type != TokenType::String) break;
            decoded.clear();
            if (!DecodeString(tokenName, decoded)) return false;
            if (decoded.size() >= (size_t{1} << 30)) throw Raised{"keylength >= 2^30"};

            Token colon;
            if (!ReadToken(colon) || colon.type != TokenType::MemberSeparator)
                return AddError("Missing ':' after object member name", colon);
            out.Name(decoded);
            if (!ReadNested()) return false;
            // A repeated name takes the place of the first.
            if (const size_t earlier = out.Repeated(); earlier != 0) out.KeepLastValue(earlier);

            Token comma;
            if (!ReadToken(comma) || (comma.type != TokenType::ObjectEnd && comma.type != TokenType::ArraySeparator &&
                                      comma.type != TokenType::Comment))
                return AddError("Missing ',' or '}' in object declaration", comma);
            // After a comment any token passes for the separator, as in jsoncpp.
            bool finalizeTokenOk = true;
            while (comma.type == TokenType::Comment && finalizeTokenOk) finalizeTokenOk = ReadToken(comma);
            if (comma.type == TokenType::ObjectEnd) {
                out.Close();
                return true;
            }
        }
        return AddError("Missing '}' or object member name", tokenName);
    }

    bool ReadArray() {
        out.OpenArray();
        for (;;) {
            // Only a "]" right after blanks ends the array here; a comment before it does not.
            SkipSpaces();
            if (current != end && *current == ']') {
                Token endArray;
                ReadToken(endArray);
                out.Close();
                return true;
            }
            if (!ReadNested()) return false;

            Token token;
            bool ok = ReadToken(token);
            while (token.type == TokenType::Comment && ok) ok = ReadToken(token);
            if (!ok || (token.type != TokenType::ArraySeparator && token.type != TokenType::ArrayEnd))
                return AddError("Missing ',' or ']' in array declaration", token);
            if (token.type == TokenType::ArrayEnd) {
                out.Close();
                return true;
            }
        }
    }

    bool DecodeNumber(const Token& token) {
        const char* p = token.start;
        const bool negative = *p == '-';
        if (negative) ++p;
        // Past these the number is read as a double, as jsoncpp does to avoid overflow: the
        // largest unsigned 64-bit value, and the magnitude of the smallest signed one.
        const uint64_t threshold = negative ? 922337203685477580u : std::numeric_limits<uint64_t>::max() / 10;
        const unsigned maxLastDigit = negative ? 8 : 5;

        uint64_t value = 0;
        while (p < token.end) {
            const char c = *p++;
            if (c < '0' || c > '9') return DecodeDouble(token);
            const auto digit = static_cast<unsigned>(c - '0');
            if (value >= threshold && (value > threshold || p != token.end || digit > maxLastDigit))
                return DecodeDouble(token);
            value = value * 10 + digit;
        }
        std::string digits = negative ? "-" : "";
        digits += std::to_string(value);
        out.Integer(digits);
        return true;
    }

    bool DecodeDouble(const Token& token) {
        double value = 0;
        std::istringstream in(std::string(token.start, token.end));
        if (!(in >> value)) {
            std::string message = "'";
            message.append(token.start, token.end);
            message += "' is not a number.";
            return AddError(std::move(message), token);
        }
        out.Real(value);
        return true;
    }

    bool DecodeString(const Token& token, std::string& decoded) {
        const char* at = token.start + 1;    // past the opening quote
        const char* last = token.end - 1;    // the closing quote
        // Never longer than the text: room for all of it at once, not twice that by doubling.
        decoded.reserve(static_cast<size_t>(last - at));
        while (at != last) {
            const char c = *at++;
            if (c == '"') break;
            if (c != '\\') {
                decoded += c;
                continue;
            }
            if (at == last) return AddError("Empty escape sequence in string", token, at);
            const char escape = *at++;
            switch (escape) {
            case '"': decoded += '"'; break;
            case '/': decoded += '/'; break;
            case '\\': decoded += '\\'; break;
            case 'b': decoded += '\b'; break;
            case 'f': decoded += '\f'; break;
            case 'n': decoded += '\n'; break;
            case 'r': decoded += '\r'; break;
            case 't': decoded += '\t'; break;
            case 'u': {
                unsigned int unicode = 0;
                if (!DecodeCodePoint(token, at, last, unicode)) return false;
                decoded += CodePointToUtf8(unicode);
                break;
            }
            default: return AddError("Bad escape sequence in string", token, at);
            }
        }
        return true;
    }

    // A \u escape, and for a high surrogate the \u escape of its partner, which jsoncpp does
    // not check to be a low surrogate.
    bool DecodeCodePoint(const Token& token, const char*& at, const char* last, unsigned int& unicode) {
        if (!DecodeEscapeDigits(token, at, last, unicode)) return false;
        if (unicode < 0xD800 || unicode > 0xDBFF) return true;
        if (last - at < 6)
            return AddError("additional six characters expected to parse unicode surrogate pair.", token, at);
        if (*at++ == '\\' && *at++ == 'u') {
            unsigned int low = 0;
            if (!DecodeEscapeDigits(token, at, last, low)) return false;
            unicode = 0x10000 + ((unicode & 0x3FF) << 10) + (low & 0x3FF);
            return true;
        }
        return AddError("expecting another \\u token to begin the second half of a unicode surrogate pair", token, at);
    }

    bool DecodeEscapeDigits(const Token& token, const char*& at, const char* last, unsigned int& unicode) {
        if (last - at < 4) return AddError("Bad unicode escape sequence in string: four digits expected.", token, at);
        unsigned int value = 0;
        for (int index = 0; index < 4; ++index) {
            const char c = *at++;
            value *= 16;
            if (c >= '0' && c <= '9')
                value += static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value += static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value += static_cast<unsigned>(c - 'A' + 10);
            else
                return AddError("Bad unicode escape sequence in string: hexadecimal digit expected.", token, at);
        }
        unicode = value;
        return true;
    }

    // jsoncpp's getLocationLineAndColumn: CR LF, CR and LF each end a line; columns count bytes.
    void LineAndColumn(const char* location, int& line, int& column) const {
        const char* at = begin;
        const char* lineStart = at;
        line = 0;
        while (at < location && at != end) {
            const char c = *at++;
            if (c == '\r') {
                if (at != end && *at == '\n') ++at;
                lineStart = at;
                ++line;
            } else if (c == '\n') {
                lineStart = at;
                ++line;
            }
        }
        column = static_cast<int>(location - lineStart) + 1;
        ++line;
    }

    bool AddError(std::string message, const Token& token, const char* detail = nullptr) {
        error.message = std::move(message);
        LineAndColumn(token.start, error.line, error.column);
        if (detail != nullptr) LineAndColumn(detail, error.detailLine, error.detailColumn);
        return false;
    }
};

std::string Place(int line, int column) {
    return "Line " + std::to_string(line) + ", Column " + std::to_string(column);
}

}  // namespace

std::string JsoncppError::Formatted() const {
    if (raised) return message;
    std::string text = "* " + Place(line, column) + "\n  " + message + "\n";
    if (detailLine != 0) text += "See " + Place(detailLine, detailColumn) + " for detail.\n";
    return text;
}

std::string JsoncppError::OneLine() const {
    if (raised) return message;
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

JsoncppReading ReadJsonAsJsoncpp(std::string_view text) {
    JsoncppReading reading;
    try {
        JsonDocumentWriter out(text.size());
        Reader reader(text.data(), text.data() + text.size(), out);
        reading.accepted = reader.Parse();
        if (reading.accepted)
            reading.document = out.Finish();
        else
            reading.error = reader.TakeError();
    } catch (const Raised& raised) {
        reading.accepted = false;
        reading.document = JsonValue();
        reading.error = JsoncppError{};
        reading.error.message = raised.message;
        reading.error.raised = true;
    }
    return reading;
}
