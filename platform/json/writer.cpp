/*
 * Turns strings into escaped JSON literals and builds an indented document from a sequence of
 * calls. JsonWriter keeps one Level per open container, recording whether it is an object and
 * whether anything has been written in it yet, plus an afterKey flag that Key sets. Each value
 * call goes through BeforeValue, which uses that state to place commas and line breaks. End pops a
 * level before writing the closing bracket. Trace: BeginArray().Integer(1).Integer(2).EndArray()
 * writes "[\n  1,\n  2\n]\n".
 */
#include "platform/json/writer.hpp"

#include <cassert>

#include "platform/base/text.hpp"

std::string JsonString(std::string_view utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    const std::string text = WellFormedUtf8(utf8);
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The C1 controls (U+0080 to U+009F, "\xC2\x80" to "\xC2\x9F" in UTF-8) escaped too: a
        // terminal that shows the document would act on them.
        if (c == '\xC2' && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += "\\u00";
            out += hex[static_cast<unsigned char>(text[i + 1]) >> 4];
            out += hex[static_cast<unsigned char>(text[i + 1]) & 15];
            ++i;
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[static_cast<unsigned char>(c) >> 4];
                out += hex[static_cast<unsigned char>(c) & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

void JsonWriter::NewLine() {
    out += '\n';
    // Indentation follows the number of levels open at the time of the call, two spaces each.
    out.append(levels.size() * 2, ' ');
}

void JsonWriter::BeforeValue() {
    // A value that follows Key goes on the key's line, with no comma or line break of its own.
    if (afterKey) {
        afterKey = false;
        return;
    }
    if (levels.empty()) return;
    assert(!levels.back().object && "a member needs its key first");
    if (!levels.back().empty) out += ',';
    levels.back().empty = false;
    NewLine();
}

void JsonWriter::Scalar(std::string_view text) {
    BeforeValue();
    out += text;
    // A lone top-level scalar is the whole document, so it ends the document.
    if (levels.empty()) out += '\n';
}

JsonWriter& JsonWriter::Begin(char bracket, bool object) {
    BeforeValue();
    out += bracket;
    levels.push_back({object, true});
    return *this;
}

JsonWriter& JsonWriter::End(char bracket) {
    assert(!levels.empty() && !afterKey);
    const bool empty = levels.back().empty;
    // Popping first puts the closing bracket's line at the outer level's indentation.
    levels.pop_back();
    // An empty container closes on its own line: "[]".
    if (!empty) NewLine();
    out += bracket;
    if (levels.empty()) out += '\n';
    return *this;
}

JsonWriter& JsonWriter::BeginObject() { return Begin('{', true); }
JsonWriter& JsonWriter::EndObject() { return End('}'); }
JsonWriter& JsonWriter::BeginArray() { return Begin('[', false); }
JsonWriter& JsonWriter::EndArray() { return End(']'); }

JsonWriter& JsonWriter::Key(std::string_view name) {
    assert(!levels.empty() && levels.back().object && !afterKey);
    if (!levels.back().empty) out += ',';
    levels.back().empty = false;
    NewLine();
    out += JsonString(name);
    out += ": ";
    // Tells the next value call to skip its own comma and line break.
    afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view utf8) {
    Scalar(JsonString(utf8));
    return *this;
}

JsonWriter& JsonWriter::Integer(int64_t value) {
    Scalar(std::to_string(value));
    return *this;
}

JsonWriter& JsonWriter::Unsigned(uint64_t value) {
    Scalar(std::to_string(value));
    return *this;
}

JsonWriter& JsonWriter::Boolean(bool value) {
    Scalar(value ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null() {
    Scalar("null");
    return *this;
}

JsonWriter& JsonWriter::OptionalString(const std::optional<std::string>& utf8) {
    return utf8 ? String(*utf8) : Null();
}

JsonWriter& JsonWriter::OptionalInteger(const std::optional<int64_t>& value) {
    return value ? Integer(*value) : Null();
}
