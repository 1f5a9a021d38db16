/*
 * Reads a brace-nested text of keys and values: a lexer yields words, quoted texts, "{" and "}",
 * skipping blanks and "//" line comments, and ReadKeyValues pairs each key with either a text
 * value or a new block. Open blocks sit on a stack whose bottom entry gathers the roots, and a
 * block joins its parent's children when its "}" arrives. On a problem the reading stops, folds
 * still-open blocks into their parents and returns what it has with the problem text.
 * KeyValue::Value looks up plain values among a node's children.
 */
#include "platform/base/key_values.hpp"

namespace {

// Counted on `open`, which also holds the root holder: at 256 nested blocks its size is 257, and a
// 257th block fails.
constexpr size_t maxDepth = 256;

enum class TokenKind { End, Text, Open, Close, Bad };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
};

class Lexer {
public:
    explicit Lexer(std::string_view text) : text(text) {}

    Token Next() {
        SkipBlanksAndComments();
        if (at >= text.size()) return {};
        const char c = text[at];
        if (c == '{') return ++at, Token{TokenKind::Open, ""};
        if (c == '}') return ++at, Token{TokenKind::Close, ""};
        if (c == '"') return Quoted();
        Token token{TokenKind::Text, ""};
        // A word ends at a blank, a brace or a quote, so "a{" is the word "a" and then Open; a
        // "//" inside a word stays part of it, as comments are looked for only before a token.
        while (at < text.size() && !IsBlank(text[at]) && text[at] != '{' && text[at] != '}' && text[at] != '"')
            token.text += text[at++];
        return token;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

    void SkipBlanksAndComments() {
        for (;;) {
            while (at < text.size() && IsBlank(text[at])) ++at;
            if (text.substr(at, 2) != "//") return;
            const size_t end = text.find('\n', at);
            // A comment on the last line without a newline runs to the end of the text.
            at = end == std::string_view::npos ? text.size() : end + 1;
        }
    }

    Token Quoted() {
        Token token{TokenKind::Text, ""};
        ++at;
        while (at < text.size() && text[at] != '"') {
            char c = text[at++];
            if (c == '\\' && at < text.size()) {
                const char escaped = text[at++];
                c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
            }
            token.text += c;
        }
        if (at >= text.size()) return {TokenKind::Bad, "an unclosed quoted text"};
        ++at;
        return token;
    }

    std::string_view text;
    size_t at = 0;
};

}  // namespace

std::optional<std::string> KeyValue::Value(std::string_view name) const {
    // Blocks are skipped even when their key matches; with repeated keys the first plain value
    // wins.
    for (const KeyValue& child : children)
        if (!child.isBlock && child.key == name) return child.value;
    return std::nullopt;
}

KeyValuesReading ReadKeyValues(std::string_view text) {
    KeyValuesReading reading;
    Lexer lexer(text);
    // The open blocks, the outermost (a stand-in holding the roots) first.
    std::vector<KeyValue> open(1);
    // What was read before a problem stays, the blocks still open included.
    const auto fail = [&](std::string problem) {
        reading.problem = std::move(problem);
        // Innermost first, each unclosed block goes into its parent, so the partial tree stays
        // reachable from the roots.
        while (open.size() > 1) {
            KeyValue unclosed = std::move(open.back());
            open.pop_back();
            open.back().children.push_back(std::move(unclosed));
        }
        reading.roots = std::move(open.front().children);
        return reading;
    };
    for (;;) {
        Token key = lexer.Next();
        if (key.kind == TokenKind::Bad) return fail(key.text);
        if (key.kind == TokenKind::End) {
            if (open.size() > 1) return fail("an unclosed block");
            break;
        }
        if (key.kind == TokenKind::Close) {
            if (open.size() == 1) return fail("a \"}\" without its block");
            KeyValue closed = std::move(open.back());
            open.pop_back();
            open.back().children.push_back(std::move(closed));
            continue;
        }
        // A "{" where a key belongs.
        if (key.kind == TokenKind::Open) return fail("a block without its key");
        Token value = lexer.Next();
        if (value.kind == TokenKind::Bad) return fail(value.text);
        if (value.kind == TokenKind::Text) {
            open.back().children.push_back({std::move(key.text), std::move(value.text), false, {}});
        } else if (value.kind == TokenKind::Open) {
            if (open.size() > maxDepth) return fail("blocks nested too deep");
            open.push_back({std::move(key.text), "", true, {}});
        } else {
            // A "}" or the end of the text came straight after a key.
            return fail("a key without its value");
        }
    }
    reading.roots = std::move(open.front().children);
    return reading;
}
