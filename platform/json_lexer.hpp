#pragma once
// Splits JSON text into tokens for the lenient reader. Each token carries the place where it
// stands, so that error messages name the line and column the user sees in an editor.
//
//     JsonLexer lexer("{'a': 1}");
//     lexer.Next();  // CurlyOpen, line 1, column 1
//     lexer.Next();  // String "a", line 1, column 4 (the closing quote)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class JsonTokenKind {
    Eof,
    CurlyOpen,
    CurlyClose,
    SquareOpen,
    SquareClose,
    Comma,
    Colon,
    String,
    Number,
    True,
    False,
    Null,
    Identifier,
};

struct JsonToken {
    JsonTokenKind kind = JsonTokenKind::Eof;
    std::string text;     // a string's decoded value, a number's or an identifier's own text
    int64_t line = 1;     // from 1; for Eof the last line of the text
    int64_t column = 0;   // from 1, of the token's last character; 0 for Eof
    size_t offset = 0;    // byte offset of the token's first character; the text's size for Eof
};

// Columns and offsets within a line count characters: a well-formed UTF-8 sequence is one
// character, and so is every byte that is not part of one.
class JsonLexer {
public:
    explicit JsonLexer(std::string_view text) : text(text) {}

    // The next token. Reads only as far as that token's last character, so text after the
    // document is never looked at. Raises EJsonParserError "Invalid character at line %d,
    // pos %d: '%s'" for a character that begins no token (a "/" included), a malformed escape
    // or a number run into letters; "string exceeds end of line %d" for an unclosed string.
    JsonToken Next();

private:
    std::string_view text;
    size_t pos = 0;
    int64_t line = 1;
    int64_t column = 0;          // characters before `pos` on the current line
    bool afterNumber = false;    // the previous token was a number ending at `pos`

    size_t CharLength(size_t at) const;
    void Advance();              // past one character that is not a line break
    void SkipBlanks();
    [[noreturn]] void InvalidCharacter() const;
    [[noreturn]] void StringExceedsLine() const;
    bool AtLineEnd() const;
    JsonToken Symbol(JsonTokenKind kind);
    JsonToken ScanString();
    JsonToken ScanNumber();
    JsonToken ScanWord();
    void ScanEscape(char quote, std::string& out, char16_t& pendingHigh);
};
