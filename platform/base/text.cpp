/*
 * Converts text between UTF-8, UTF-8 that may carry lone surrogates in their three-byte form, and
 * UTF-16, and prepares it for the screen. DecodeUtf8 and AppendUtf8 are the shared core. The
 * converters, LowerCase, WellFormedUtf8 and the display functions walk their input one decoded
 * sequence at a time. When decoding fails they fall back to a single byte, or to a three-byte lone
 * surrogate found by LoneSurrogateLength. LowerCodePoint looks code points up in the sorted runs
 * of lowerRuns. ShowForDisplay is the loop shared by VisibleText, DisplayLine and DisplayText,
 * each passing its own rule for ASCII bytes.
 */
#include "platform/base/text.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

// One run of code points lowered by adding delta: those from first to last that lie a multiple of
// stride past first.
struct LowerRun {
    char32_t first, last;
    uint8_t stride;
    int32_t delta;
};

constexpr LowerRun lowerRuns[] = {
#include "platform/base/lowercase_table.inc"
};

constexpr char32_t replacementCharacter = 0xFFFD;

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

char32_t LowerCodePoint(char32_t c) {
    // The runs are sorted and do not overlap: the last run starting at or before c is the only
    // candidate.
    auto next = std::upper_bound(std::begin(lowerRuns), std::end(lowerRuns), c,
                                 [](char32_t value, const LowerRun& run) { return value < run.first; });
    // A code point below the first run maps to itself.
    if (next == std::begin(lowerRuns)) return c;
    const LowerRun& run = *std::prev(next);
    // For a run from 0x100 to 0x12F with stride 2 and delta 1, c = 0x102 gives 0x103, while 0x103
    // stays as it is.
    if (c > run.last || (c - run.first) % run.stride != 0) return c;
    return static_cast<char32_t>(static_cast<int32_t>(c) + run.delta);
}

// Decodes one well-formed UTF-8 sequence at text[pos]; returns its length, or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF included).
size_t DecodeUtf8(std::string_view text, size_t pos, char32_t& out) {
    // Reads text[pos] unguarded, so callers must keep pos below text.size().
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    const unsigned char lead = byte(0);
    size_t length;
    char32_t value, minimum;
    if (lead < 0x80) {
        out = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is not a sequence.
    if (text.size() - pos < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        // For E2 82 AC the value goes 2, then 0x82, then 0x20AC.
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // E0 80 80 decodes to 0, below the three-byte minimum 0x800, and is rejected as overlong.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    out = value;
    return length;
}

// Takes c up to 0x10FFFF; a surrogate value goes through the three-byte branch like any other
// point below 0x10000.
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

// The three bytes of a surrogate encoded on its own (ED A0..BF 80..BF), which only the
// boundary's conversion makes; 0 when the bytes at text[pos] are none.
size_t LoneSurrogateLength(std::string_view text, size_t pos) {
    // Checked first so that reading three bytes never runs past the end.
    if (text.size() - pos < 3) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    // A second byte from A0 to BF is what places the value in D800 to DFFF: ED A0 80 is U+D800 and
    // ED BF BF is U+DFFF.
    return byte(0) == 0xED && (byte(1) & 0xE0) == 0xA0 && (byte(2) & 0xC0) == 0x80 ? 3 : 0;
}

std::u16string ToUtf16(std::string_view utf8, bool keepLoneSurrogates) {
    std::u16string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t code;
        size_t length = DecodeUtf8(utf8, pos, code);
        // Reached only when strict decoding has failed, so a lone surrogate is accepted only when
        // keepLoneSurrogates is set.
        if (length == 0 && keepLoneSurrogates && (length = LoneSurrogateLength(utf8, pos)) != 0) {
            // ED A0 80 gives 0xD000 | 0x800 | 0 = 0xD800.
            code = 0xD000 | ((static_cast<unsigned char>(utf8[pos + 1]) & 0x3F) << 6) |
                   (static_cast<unsigned char>(utf8[pos + 2]) & 0x3F);
        }
        // Each bad byte becomes one U+FFFD, and decoding resumes at the next byte.
        if (length == 0) {
            out += static_cast<char16_t>(replacementCharacter);
            ++pos;
            continue;
        }
        pos += length;
        if (code < 0x10000) {
            out += static_cast<char16_t>(code);
        } else {
            // A point past U+FFFF becomes a pair: U+1F600 leaves 0xF600, which gives D83D and then
            // DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 | (code >> 10));
            out += static_cast<char16_t>(0xDC00 | (code & 0x3FF));
        }
    }
    return out;
}

std::string FromUtf16(std::u16string_view utf16, bool keepLoneSurrogates) {
    std::string out;
    out.reserve(utf16.size());
    for (size_t pos = 0; pos < utf16.size(); ++pos) {
        char32_t code = utf16[pos];
        // Only a high surrogate followed directly by a low one is joined: D83D DE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && pos + 1 < utf16.size() && utf16[pos + 1] >= 0xDC00 &&
            utf16[pos + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (utf16[++pos] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF && !keepLoneSurrogates) {
            code = replacementCharacter;
        }
        AppendUtf8(out, code);  // a lone surrogate comes out in its three-byte form
    }
    return out;
}

// Copies the text for the screen: every lone surrogate becomes U+FFFD, and every byte below
// 0x80 becomes the character `shown` gives for it (itself, as a rule). Such bytes never stand
// inside a multi-byte sequence, so the rest passes through as it is.
template <typename Shown>
std::string ShowForDisplay(std::string_view text, Shown shown) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        // Tested before the byte rule, because the lead byte ED is at or above 0x80 and would
        // otherwise be copied untouched.
        if (const size_t length = LoneSurrogateLength(text, pos)) {
            AppendUtf8(out, replacementCharacter);
            pos += length;
        } else if (const char32_t c = byte < 0x80 ? shown(byte) : byte; c != byte) {
            AppendUtf8(out, c);
            ++pos;
        } else {
            out += text[pos++];
        }
    }
    return out;
}

}  // namespace

// Any byte up to 32 counts as blank, so control characters are trimmed too, while spaces outside
// ASCII are kept.
std::string Trim(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return std::string(text.substr(begin, end - begin));
}

std::string LowerCase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char c = utf8[pos];
        if (static_cast<unsigned char>(c) < 0x80) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
            ++pos;
            continue;
        }
        char32_t code;
        // The lowered code point may take a different number of bytes, so the output length can
        // differ from the input's.
        if (const size_t length = DecodeUtf8(utf8, pos, code)) {
            AppendUtf8(out, LowerCodePoint(code));
            pos += length;
        } else {
            // A byte that starts no valid sequence, lone surrogate bytes included, is copied
            // unchanged.
            out += c;
            ++pos;
        }
    }
    return out;
}

size_t Utf8SequenceLength(std::string_view text, size_t pos) {
    char32_t ignored;
    return DecodeUtf8(text, pos, ignored);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Returns -1 for any character that is not a hex digit, so callers can test for a negative
    // result.
    return -1;
}

std::string WellFormedUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        char32_t code;
        if (const size_t length = DecodeUtf8(utf8, pos, code)) {
            out.append(utf8.substr(pos, length));
            pos += length;
        } else {
            // A lone surrogate, as the boundary holds one, is one character, not three bytes.
            AppendUtf8(out, replacementCharacter);
            // Any other bad byte is replaced on its own, one U+FFFD per byte.
            pos += std::max<size_t>(1, LoneSurrogateLength(utf8, pos));
        }
    }
    return out;
}

std::string VisibleText(std::string_view text) {
    const std::string pictured = ShowForDisplay(text, [](unsigned char c) -> char32_t {
        // C0 controls become their Control Pictures, so 0x01 shows as U+2401 and 0x7F as U+2421.
        if (c < 0x20) return 0x2400 + c;
        return c == 0x7F ? 0x2421 : c;
    });
    // The C1 controls, which have no pictures: U+0080 to U+009F, and the bytes 0x80 to 0x9F of
    // text that is not UTF-8, which a terminal reading eight-bit text takes for them (0x9B is CSI).
    std::string out;
    out.reserve(pictured.size());
    for (size_t pos = 0; pos < pictured.size();) {
        const auto byte = static_cast<unsigned char>(pictured[pos]);
        const size_t sequence = byte < 0x80 ? 1 : Utf8SequenceLength(pictured, pos);
        // An undecodable byte from 0x80 to 0x9F, such as 0x9B, is a control, and one from 0xA0 up
        // is copied as is. A decoded sequence counts as a control only for C2 80 to C2 9F, and its
        // second byte exists because sequence is then at least 2.
        const bool control = sequence == 0 ? byte <= 0x9F
                                           : byte == 0xC2 && static_cast<unsigned char>(pictured[pos + 1]) <= 0x9F;
        if (control) AppendUtf8(out, replacementCharacter);
        else out.append(pictured, pos, std::max<size_t>(sequence, 1));
        pos += std::max<size_t>(sequence, 1);
    }
    return out;
}

std::string CrLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a newline with no carriage return before it gets one: "a\nb\r\nc" becomes
        // "a\r\nb\r\nc".
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

bool ContainsText(std::string_view text, std::string_view keyword) {
    // Both sides go through LowerCase, so case is ignored beyond ASCII too; an empty keyword is
    // always found.
    return LowerCase(text).find(LowerCase(keyword)) != std::string::npos;
}

std::u16string Utf8ToUtf16(std::string_view utf8) { return ToUtf16(utf8, false); }

std::u16string Wtf8ToUtf16(std::string_view wtf8) { return ToUtf16(wtf8, true); }

std::string Utf16ToUtf8(std::u16string_view utf16) { return FromUtf16(utf16, false); }

std::string Utf16ToWtf8(std::u16string_view utf16) { return FromUtf16(utf16, true); }

std::string DisplayLine(std::string_view wtf8) {
    // Meant for a single line, so every C0 control (tab and newline included) and DEL becomes
    // U+FFFD.
    return ShowForDisplay(wtf8, [](unsigned char c) { return c < 0x20 || c == 0x7F ? replacementCharacter : c; });
}

std::string DisplayText(std::string_view wtf8) {
    // Keeps line breaks and the other controls, replacing only NUL.
    return ShowForDisplay(wtf8, [](unsigned char c) { return c == 0 ? replacementCharacter : char32_t{c}; });
}

std::string QuotedArgument(std::string_view text) {
    const auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsAsciiDigit(c) || c == '\\' || c == '/' ||
               c == ':' || c == '.' || c == '_' || c == '-';
    };
    // Text made only of letters, digits and path characters is returned bare. Empty text, or text
    // holding a space or any other character, is wrapped in double quotes, so C:\a b becomes "C:\a
    // b".
    if (!text.empty() && std::all_of(text.begin(), text.end(), plain)) return std::string(text);
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}
