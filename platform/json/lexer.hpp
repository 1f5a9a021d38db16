#pragma once
// Splits JSON text into tokens for the lenient reader. Each token carries the place where it
// stands, so that error messages name the line and column the user sees in an editor.
//
//     JsonLexer lexer("{'a': 1}");
//     lexer.Next();                 // CurlyOpen, line 1, column 1
//     lexer.Column(lexer.Next());   // String "a", line 1, column 4 (the closing quote)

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
    std::string text;      // a string's decoded value, a number's or an identifier's own text
    int64_t line = 1;      // from 1; for Eof the last line of the text
    size_t lineStart = 0;  // byte offset of the first character of the token's line
    size_t offset = 0;     // byte offset of the token's first character; the text's size for Eof
    size_t end = 0;        // byte offset just past the token's last character
};

// Columns and offsets within a line count characters: a well-formed UTF-8 sequence is one
// character, and so is every byte that is not part of one. They are counted only when an
// error message needs one, so that reading a long line costs no work per character.
class JsonLexer {
public:
    explicit JsonLexer(std::string_view text) : text(text) {}

    // The next token, in the one token the lexer owns and refills on every call. Reads only as
    // far as that token's last character, so text after the document is never looked at.
    // Raises EJsonParserError "Invalid character at line %d, pos %d: '%s'" for a character
    // that begins no token (a "/" included), a malformed escape or a number run into letters
    // (a NUL is written \u0000 there);
    // "string exceeds end of line %d" for an unclosed string.
    JsonToken& Next();

    // The column of the token's last character, from 1; 0 for Eof.
    int64_t Column(const JsonToken& token) const;

private:
    std::string_view text;
    size_t pos = 0;
    int64_t line = 1;
    size_t lineStart = 0;        // offset of the current line's first character
    bool afterNumber = false;    // the previous token was a number ending at `pos`
    JsonToken token;

    size_t CharLength(size_t at) const;
    int64_t CharactersBetween(size_t from, size_t to) const;
    void SkipBlanks();
    [[noreturn]] void InvalidCharacter() const;
    [[noreturn]] void StringExceedsLine() const;
    bool AtLineEnd() const;
    JsonToken& Symbol(JsonTokenKind kind);
    void ScanString();
    void ScanNumber();
    void ScanWord();
    void ScanEscape(char quote, std::string& out, char16_t& pendingHigh);
};
