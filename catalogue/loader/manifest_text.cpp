/*
 * Turns a manifest file's bytes into UTF-8 text. ReadManifestText reads the file, up to the size
 * limit, and DecodeManifestText strips a byte-order mark. When the mark is a UTF-16 one, the
 * remaining bytes are assembled into code units and converted.
 */
#include "catalogue/loader/manifest_text.hpp"

#include "platform/os/file_ops.hpp"
#include "platform/base/text.hpp"

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) {
    return bytes.substr(0, mark.size()) == mark;
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2 + 1);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        // Little-endian puts the second byte high: 0x41 0x00 gives 0x0041 "A", while big-endian
        // reads the same pair as 0x4100.
        units += static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    }
    if (bytes.size() % 2 != 0) units += u'\xFFFD';  // half a unit is no character
    return Utf16ToUtf8(units);
}

}  // namespace

std::string DecodeManifestText(std::string bytes) {
    // The mark is skipped by viewing past it, so "\xFF\xFE" "A\0" decodes to "A".
    if (StartsWith(bytes, "\xFF\xFE")) return Utf16BytesToUtf8(std::string_view(bytes).substr(2), false);
    if (StartsWith(bytes, "\xFE\xFF")) return Utf16BytesToUtf8(std::string_view(bytes).substr(2), true);
    // UTF-8 is the text already: the bytes are kept, only the mark goes.
    if (StartsWith(bytes, "\xEF\xBB\xBF")) bytes.erase(0, 3);
    return bytes;
}

std::string ReadManifestText(const std::string& path) {
    return DecodeManifestText(ReadFileBytes(path, ManifestSizeLimit));
}
