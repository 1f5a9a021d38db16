#include "platform/json/lexer.hpp"

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsWordCharacter(char c) { return IsLetter(c) || IsAsciiDigit(c) || c == '_'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

bool EqualsIgnoringCase(std::string_view word, std::string_view lower) {
    if (word.size() != lower.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != lower[i]) return false;
    }
    return true;
}

// The bytes that end a run of string characters taken as they stand: a line break, the
// backslash and the string's own quote; index 0 for double quotes, 1 for single ones.
struct StringStops {
    bool stops[2][256] = {};
    constexpr StringStops() {
        for (bool* row : {stops[0], stops[1]}) {
            row[static_cast<unsigned char>('\\')] = row[static_cast<unsigned char>('\r')] = true;
            row[static_cast<unsigned char>('\n')] = true;
        }
        stops[0][static_cast<unsigned char>('"')] = true;
        stops[1][static_cast<unsigned char>('\'')] = true;
    }
};
constexpr StringStops stringStops;

// An unpaired surrogate from a \u escape becomes U+FFFD, as the one UTF-16 conversion does.
void FlushHighSurrogate(std::string& out, char16_t& pendingHigh) {
    if (pendingHigh == 0) return;
    out += Utf16ToUtf8(std::u16string(1, pendingHigh));
    pendingHigh = 0;
}

}  // namespace

// A byte that begins no well-formed sequence counts as a character of its own.
size_t JsonLexer::CharLength(size_t at) const {
    const size_t length = Utf8SequenceLength(text, at);
    return length == 0 ? 1 : length;
}

// Every offset the lexer stops at lies on a character boundary counted from the line's start:
// a stop is always at an ASCII byte or just past one, and no multi-byte sequence holds one.
int64_t JsonLexer::CharactersBetween(size_t from, size_t to) const {
    int64_t count = 0;
    for (; from < to; from += CharLength(from)) ++count;
    return count;
}

int64_t JsonLexer::Column(const JsonToken& of) const {
    return of.kind == JsonTokenKind::Eof ? 0 : CharactersBetween(of.lineStart, of.end);
}

bool JsonLexer::AtLineEnd() const { return pos >= text.size() || IsLineBreak(text[pos]); }

void JsonLexer::SkipBlanks() {
    const size_t size = text.size();
    while (pos < size) {
        const char c = text[pos];
        if (c == ' ' || c == '\t') {
            ++pos;
        } else if (IsLineBreak(c)) {
            // CR LF is one break; a CR or an LF alone is one too.
            pos += (c == '\r' && pos + 1 < size && text[pos + 1] == '\n') ? 2 : 1;
            ++line;
            lineStart = pos;
        } else {
            return;
        }
    }
}

void JsonLexer::InvalidCharacter() const {
    // A NUL would end the message wherever it is taken as a C string; a UTF-16 manifest without
    // its mark has one right after the first character.
    const std::string_view character = text.substr(pos, CharLength(pos));
    throw EJsonParserError("Invalid character at line " + std::to_string(line) + ", pos " +
                           std::to_string(CharactersBetween(lineStart, pos)) + ": '" +
                           (character == std::string_view("\0", 1) ? "\\u0000" : std::string(character)) + "'");
}

void JsonLexer::StringExceedsLine() const {
    throw EJsonParserError("string exceeds end of line " + std::to_string(line));
}

JsonToken& JsonLexer::Next() {
    if (afterNumber) {
        // A number run straight into letters or into a second point or sign is malformed; the
        // check waits until a token is asked for, so that nothing after the document is read.
        afterNumber = false;
        if (pos < text.size()) {
            const char c = text[pos];
            if (IsWordCharacter(c) || c == '.' || c == '+' || c == '-') InvalidCharacter();
        }
    }
    SkipBlanks();
    token.line = line;
    token.lineStart = lineStart;
    token.offset = pos;
    if (pos >= text.size()) {
        token.kind = JsonTokenKind::Eof;
        token.text.clear();
        // A final line break ends the last line; it does not open another one.
        if (!text.empty() && IsLineBreak(text.back())) --token.line;
        token.end = text.size();
        return token;
    }
    const char c = text[pos];
    switch (c) {
    case '{': return Symbol(JsonTokenKind::CurlyOpen);
    case '}': return Symbol(JsonTokenKind::CurlyClose);
    case '[': return Symbol(JsonTokenKind::SquareOpen);
    case ']': return Symbol(JsonTokenKind::SquareClose);
    case ',': return Symbol(JsonTokenKind::Comma);
    case ':': return Symbol(JsonTokenKind::Colon);
    case '"':
    case '\'': ScanString(); return token;
    default: break;
    }
    if (c == '-' || c == '.' || IsAsciiDigit(c)) {
        ScanNumber();
        return token;
    }
    if (IsLetter(c) || c == '_') {
        ScanWord();
        return token;
    }
    InvalidCharacter();
}

JsonToken& JsonLexer::Symbol(JsonTokenKind kind) {
    token.kind = kind;
    token.text.clear();
    token.end = ++pos;
    return token;
}

void JsonLexer::ScanString() {
    token.kind = JsonTokenKind::String;
    token.text.clear();
    const char quote = text[pos++];
    const bool* stops = stringStops.stops[quote == '"' ? 0 : 1];
    const size_t size = text.size();
    char16_t pendingHigh = 0;
    for (;;) {
        // Any character but the stops, control characters and bytes of no valid sequence
        // included, is taken as it stands; a whole run of them at once.
        const size_t run = pos;
        while (pos < size && !stops[static_cast<unsigned char>(text[pos])]) ++pos;
        if (pos > run) {
            FlushHighSurrogate(token.text, pendingHigh);
            token.text.append(text.data() + run, pos - run);
        }
        if (AtLineEnd()) StringExceedsLine();
        if (text[pos] == quote) {
            FlushHighSurrogate(token.text, pendingHigh);
            token.end = ++pos;
            return;
        }
        ++pos;  // the backslash
        if (AtLineEnd()) StringExceedsLine();
        ScanEscape(quote, token.text, pendingHigh);
    }
}

void JsonLexer::ScanEscape(char quote, std::string& out, char16_t& pendingHigh) {
    const char e = text[pos];
    if (e == 'u') {
        ++pos;
        char16_t unit = 0;
        for (int i = 0; i < 4; ++i) {
            if (AtLineEnd()) StringExceedsLine();
            const int digit = HexDigitValue(text[pos]);
            if (digit < 0) InvalidCharacter();
            unit = static_cast<char16_t>(unit * 16 + digit);
            ++pos;
        }
        if (pendingHigh != 0 && unit >= 0xDC00 && unit <= 0xDFFF) {
            out += Utf16ToUtf8(std::u16string{pendingHigh, unit});
            pendingHigh = 0;
            return;
        }
        FlushHighSurrogate(out, pendingHigh);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            pendingHigh = unit;  // the low half may follow in the next escape
        } else {
            out += Utf16ToUtf8(std::u16string(1, unit));
        }
        return;
    }
    char replacement;
    switch (e) {
    case '"': replacement = '"'; break;
    case '\\': replacement = '\\'; break;
    case '/': replacement = '/'; break;
    case 'b': replacement = '\b'; break;
    case 'f': replacement = '\f'; break;
    case 'n': replacement = '\n'; break;
    case 'r': replacement = '\r'; break;
    case 't': replacement = '\t'; break;
    case '\'':
        if (quote != '\'') InvalidCharacter();
        replacement = '\'';
        break;
    default: InvalidCharacter();
    }
    FlushHighSurrogate(out, pendingHigh);
    out += replacement;
    ++pos;
}

void JsonLexer::ScanNumber() {
    // Only the shape is taken here: sign, digits, point, digits, exponent. Whether the text
    // is a number at all ("-", ".", "1e") is the reader's question.
    token.kind = JsonTokenKind::Number;
    const size_t size = text.size();
    const auto skipDigits = [&] {
        while (pos < size && IsAsciiDigit(text[pos])) ++pos;
    };
    if (text[pos] == '-') ++pos;
    skipDigits();
    if (pos < size && text[pos] == '.') {
        ++pos;
        skipDigits();
    }
    if (pos < size && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < size && (text[pos] == '+' || text[pos] == '-')) ++pos;
        skipDigits();
    }
    token.text.assign(text.data() + token.offset, pos - token.offset);
    token.end = pos;
    afterNumber = true;
}

void JsonLexer::ScanWord() {
    while (pos < text.size() && IsWordCharacter(text[pos])) ++pos;
    token.text.assign(text.data() + token.offset, pos - token.offset);
    token.end = pos;
    if (EqualsIgnoringCase(token.text, "true")) {
        token.kind = JsonTokenKind::True;
    } else if (EqualsIgnoringCase(token.text, "false")) {
        token.kind = JsonTokenKind::False;
    } else if (EqualsIgnoringCase(token.text, "null")) {
        token.kind = JsonTokenKind::Null;
    } else {
        token.kind = JsonTokenKind::Identifier;
    }
}
