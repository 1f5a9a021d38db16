#pragma once
// Writing JSON for other programs to read: standard JSON (RFC 8259) only, whatever the text
// it is given. Strings come out escaped as the standard requires, and bytes that are no UTF-8
// become U+FFFD, so a document holds valid UTF-8 even when a legacy manifest did not.
//
//     JsonWriter json;
//     json.BeginObject().Key("schema").Integer(1).Key("views").BeginArray().EndArray().EndObject();
//     json.Text() == "{\n  \"schema\": 1,\n  \"views\": []\n}\n"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// `utf8` as a JSON string literal, quotes included: '"' and '\' escaped with a backslash,
// control characters as \b \f \n \r \t or \u00XX, invalid UTF-8 replaced by U+FFFD, everything
// else as it is. JsonString("a\"b\x01") == R"("a\"b\u0001")".
std::string JsonString(std::string_view utf8);

// One document, built in order: each value goes into the innermost open array, or, after
// Key(), into the innermost open object. Two spaces of indentation per level and one member or
// element per line; lines end in "\n". Calling these out of order (a value in an object without
// a key, closing what is not open) is a programming error and is not checked beyond a debug
// assertion.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view name);

    JsonWriter& String(std::string_view utf8);
    JsonWriter& Integer(int64_t value);
    JsonWriter& Unsigned(uint64_t value);
    JsonWriter& Boolean(bool value);
    JsonWriter& Null();
    // The string, or null when there is none.
    JsonWriter& OptionalString(const std::optional<std::string>& utf8);
    // The number, or null when there is none.
    JsonWriter& OptionalInteger(const std::optional<int64_t>& value);

    // The text so far; the whole document, ending in "\n", once the outermost value is closed.
    const std::string& Text() const { return out; }

private:
    struct Level {
        bool object;
        bool empty;
    };

    void BeforeValue();
    void Scalar(std::string_view text);
    JsonWriter& Begin(char bracket, bool object);
    JsonWriter& End(char bracket);
    void NewLine();

    std::string out;
    std::vector<Level> levels;
    bool afterKey = false;
};
