// Decoding a manifest file's bytes, checked against a reading written here from the rules:
// byte-order marks, UTF-16 of either order with odd byte counts and lone surrogates. Line
// breaks stay as they are, since the JSON reader takes every kind alike: its reading of the
// text is checked to be the same with every break made CR LF.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loader/manifest_text.hpp"
#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "tests/fuzz/json_writer.hpp"

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 to UTF-8; an unpaired surrogate and a half unit at the end are U+FFFD each.
std::string FromUtf16(std::string_view bytes, bool bigEndian) {
    std::vector<char16_t> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(bigEndian ? a * 256 + b : b * 256 + a));
    }
    std::string out;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    if (bytes.size() % 2 != 0) AppendUtf8(out, 0xFFFD);
    return out;
}

// The lines of the text, each closed by CR LF; a break at the very end opens no further line.
std::string WithCrLf(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    std::string out;
    for (const std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string Expected(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    return std::string(bytes);
}

// The document written back, or the error's message.
std::string Reading(std::string_view text) {
    try {
        const std::optional<JsonValue> document = ReadJson(text);
        return document ? "document " + WriteStandardJson(*document) : "empty";
    } catch (const Exception& error) {
        return "error " + error.Message();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string decoded = DecodeManifestText(std::string(bytes));
    if (decoded != Expected(bytes)) {
        std::fprintf(stderr, "manifest_text_fuzz: decoding differs (%zu bytes in, %zu out)\n", size,
                     decoded.size());
        std::abort();
    }
    if (Reading(decoded) != Reading(WithCrLf(decoded))) {
        std::fprintf(stderr, "manifest_text_fuzz: the reading changes with CR LF line breaks\n");
        std::abort();
    }
    return 0;
}
