/*
 * Turns a manifest file's raw bytes into UTF-8 text with CR LF line breaks. The byte-order mark
 * picks the decoding, UTF-16 goes through Utf16BytesToUtf8, and every path ends in
 * NormaliseLineBreaks.
 */
#include "catalogue/manifest_text.hpp"

#include "platform/os/file_ops.hpp"
#include "platform/base/text.hpp"

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    // Bytes are paired into units, so little-endian bytes 41 00 give unit 0x0041; an odd last byte
    // is left for the check below.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2 != 0) units += u'\xFFFD';  // half a unit is no character
    return Utf16ToUtf8(units);
}

std::string NormaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // A CR followed directly by LF is one break, and skipping the LF keeps "\r\n" from
            // becoming two breaks.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // Empty text stays empty, so a file holding only a mark decodes to no text at all.
    if (!text.empty() && text.back() != '\r' && text.back() != '\n') out += "\r\n";
    return out;
}

}  // namespace

std::string DecodeManifestText(std::string_view bytes) {
    if (StartsWith(bytes, "\xFF\xFE")) return NormaliseLineBreaks(Utf16BytesToUtf8(bytes.substr(2), false));
    if (StartsWith(bytes, "\xFE\xFF")) return NormaliseLineBreaks(Utf16BytesToUtf8(bytes.substr(2), true));
    if (StartsWith(bytes, "\xEF\xBB\xBF")) return NormaliseLineBreaks(bytes.substr(3));
    return NormaliseLineBreaks(bytes);
}

std::string ReadManifestText(const std::string& path) {
    return DecodeManifestText(ReadFileBytes(path, ManifestSizeLimit));
}
