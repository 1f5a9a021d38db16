// The lenient JSON reader on any bytes. Beyond "no crash, no leak, no undefined behaviour":
// every error is an EJsonParserError with one of the reader's messages and a line that exists;
// a document it accepts, written back as standard JSON and read again, holds the same values;
// and text after a document that ends in a closing quote or bracket changes nothing.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "tests/fuzz/json_writer.hpp"

namespace {

[[noreturn]] void Fault(const char* what, std::string_view detail) {
    std::fprintf(stderr, "json_reader_fuzz: %s: %.*s\n", what,
                 static_cast<int>(detail.size() > 300 ? 300 : detail.size()), detail.data());
    std::abort();
}

bool Take(std::string_view& text, std::string_view prefix) {
    if (!text.starts_with(prefix)) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// Takes a decimal number from the front of `text`; false when there is none.
bool TakeNumber(std::string_view& text, long long& number) {
    size_t digits = 0;
    number = 0;
    while (digits < text.size() && digits < 18 && text[digits] >= '0' && text[digits] <= '9') {
        number = number * 10 + (text[digits] - '0');
        ++digits;
    }
    text.remove_prefix(digits);
    return digits > 0;
}

bool Enclosed(std::string_view text, std::string_view front, std::string_view back) {
    return text.size() >= front.size() + back.size() && text.starts_with(front) && text.ends_with(back);
}

// The line number a message names, or -1 when the message is none of the reader's.
long long MessageLine(std::string_view message) {
    long long line = 0, column = 0;
    std::string_view rest = message;
    if (Take(rest, "Invalid character at line ")) {
        if (!TakeNumber(rest, line) || !Take(rest, ", pos ") || !TakeNumber(rest, column)) return -1;
        return Enclosed(rest, ": '", "'") && rest.size() > 4 ? line : -1;
    }
    if (Take(rest, "string exceeds end of line ")) return TakeNumber(rest, line) && rest.empty() ? line : -1;
    if (Take(rest, "Duplicate object member: ")) return Enclosed(rest, "\"", "\"") ? 1 : -1;
    if (!Take(rest, "Error at line ") || !TakeNumber(rest, line) || !Take(rest, ", Pos ") ||
        !TakeNumber(rest, column) || !Take(rest, ": ")) {
        return -1;
    }
    const bool known = rest == "Unexpected EOF encountered." ||
                       Enclosed(rest, "Unexpected token (", ") encountered.") ||
                       Enclosed(rest, "Expected element name, got token \"", "\"") ||
                       Enclosed(rest, "Expected colon (:), got token \"", "\".") ||
                       Enclosed(rest, "Expected comma (,) or square bracket (]), got token \"", "\".") ||
                       rest.starts_with("Number is not an integer or real number: ");
    return known ? line : -1;
}

long long LineCount(std::string_view text) {
    long long lines = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<JsonValue> document;
    try {
        document = ReadJson(text);
    } catch (const EJsonParserError& error) {
        const long long line = MessageLine(error.Message());
        if (line < 1 || line > LineCount(text)) Fault("unexpected message", error.Message());
        // Blanks at the end leave room to close whatever the text opened, so the reader keeps
        // every value throughout: the error must be the same. They go before the text's last
        // line breaks, which say on which line it ends. (A string cut off by the end of the
        // text, in an escape perhaps, would take them in; that error is the lexer's alone.)
        if (error.Message().starts_with("string exceeds end of line")) return 0;
        std::string padded(text);
        const size_t last = padded.find_last_not_of("\r\n");
        padded.insert(last == std::string::npos ? 0 : last + 1, size, ' ');
        try {
            ReadJson(padded);
            Fault("the text with blanks after it is read", text);
        } catch (const EJsonParserError& padded) {
            if (padded.Message() != error.Message()) Fault("blanks after the text change the error", text);
        }
        return 0;
    }
    if (!document) {
        if (text.find_first_not_of(" \t\r\n") != std::string_view::npos) Fault("no document from", text);
        return 0;
    }

    if (document->Kind() == JsonKind::Real) {
        // A number alone: the reader's double is the one std::from_chars finds nearest.
        const size_t first = text.find_first_not_of(" \t\r\n");
        const std::string_view number = text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
        double expected = 0;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), expected);
        const double read = document->RealValue();
        if (result.ec == std::errc() && result.ptr == number.data() + number.size() &&
            std::memcmp(&read, &expected, sizeof read) != 0) {
            Fault("a real read differently from std::from_chars", number);
        }
    }

    const std::string standard = WriteStandardJson(*document);
    std::optional<JsonValue> again;
    try {
        again = ReadJson(standard);
    } catch (const EJsonParserError& error) {
        Fault("its own standard form is refused", error.Message());
    }
    if (!again || !SameDocument(*document, *again)) Fault("round trip changed the document", standard);

    const JsonKind kind = document->Kind();
    if (kind == JsonKind::Array || kind == JsonKind::Object || kind == JsonKind::String) {
        const std::optional<JsonValue> followed = ReadJson(std::string(text) + "/ ,}\x01\xff'");
        if (!followed || !SameDocument(*document, *followed)) Fault("text after the document was read", text);
    }
    return 0;
}
