/*
 * Checks the UTF-8 text helpers: trimming, lowercasing and case-blind search, conversion to UTF-16
 * and to a byte form that also keeps lone surrogates, and the display and output filters that
 * replace or draw control characters and bytes outside valid sequences.
 */
#include "platform/base/text.hpp"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

// Trim drops only bytes from zero up to the space at either end; DEL, the no-break space and
// anything inside the text stay.
TEST(Trim, RemovesCodesUpToSpaceAtBothEndsOnly) {
    const TextCase cases[] = {
        {"", ""},
        {"   ", ""},
        {"\t\r\n a b \x01\x1f", "a b"},
        {"\x7f" "a" "\x7f", "\x7f" "a" "\x7f"},          // DEL is not a blank
        {"\xc2\xa0" "a" "\xc2\xa0", "\xc2\xa0" "a" "\xc2\xa0"},  // nor is the no-break space
        {"C:\\x y\\m.json ", "C:\\x y\\m.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.input), c.expected) << c.input;
}

// Zero bytes count as blanks at the ends but stay inside, so the test builds the strings with
// explicit lengths.
TEST(Trim, KeepsEmbeddedNul) {
    const std::string text("\0a\0b\0", 5);
    EXPECT_EQ(Trim(text), std::string("a\0b", 3));
}

// LowerCase maps each code point to a single lowercase code point without context: every capital
// sigma becomes σ, İ becomes plain i, and unmapped characters stay.
TEST(LowerCase, FollowsUnicodeSimpleMappings) {
    const TextCase cases[] = {
        {"STEAMVR Runtime", "steamvr runtime"},
        {"ÀÉÎÕÜ ÆØÅ ß", "àéîõü æøå ß"},            // Latin-1; ß has no one-to-one upper form
        {"ĀĂĄ ŸŹ", "āăą ÿź"},                        // Latin Extended, including the odd Ÿ
        {"ПРИВЕТ Ёж", "привет ёж"},                  // Cyrillic
        {"ΩΜΕΓΑ ΆΣ", "ωμεγα άσ"},                    // Greek: final sigma is not context-sensitive
        {"İ", "i"},                                  // simple mapping, no combining dot
        {"Ａ𐐀", "ａ𐐨"},                              // fullwidth and a Deseret letter (4 bytes)
        {"日本語 123 -_/", "日本語 123 -_/"},        // no mapping: unchanged
    };
    for (const auto& c : cases) EXPECT_EQ(LowerCase(c.input), c.expected) << c.input;
}

// A byte outside any valid sequence is copied unchanged while the letters around it are still
// lowered.
TEST(LowerCase, PassesInvalidBytesThrough) {
    const TextCase cases[] = {
        {"A\xff" "B", "a\xff" "b"},
        {"\xc3", "\xc3"},                        // truncated sequence at the end
        {"\xc3(", "\xc3("},                      // bad continuation byte
        {"\xc0\xc1", "\xc0\xc1"},                // overlong lead bytes
        {"\xed\xa0\x80", "\xed\xa0\x80"},        // an encoded surrogate
        {"\xe9t\xc9", "\xe9t\xc9"},              // Latin-1 bytes of "été"/"É"
        {"\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},  // past U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(LowerCase(c.input), c.expected) << c.input;
}

TEST(ContainsText, IgnoresLetterCase) {
    EXPECT_TRUE(ContainsText("Windows Mixed Reality", "MIXED"));
    EXPECT_TRUE(ContainsText("VIVE OpenXR", "vive"));
    EXPECT_TRUE(ContainsText("ÖSTERREICH", "österreich"));
    EXPECT_FALSE(ContainsText("SteamVR", "steamvr2"));
    EXPECT_TRUE(ContainsText("anything", ""));
}

// Conversion must keep every code point, including those that need a surrogate pair, up to
// U+10FFFF.
TEST(Utf, RoundTripsEveryPlane) {
    const std::string text = "a é Ж € 日 😀 \U0010FFFF";
    const std::u16string units = Utf8ToUtf16(text);
    EXPECT_EQ(units, u"a é Ж € 日 😀 \U0010FFFF");
    EXPECT_EQ(Utf16ToUtf8(units), text);
}

// Each bad byte, and each unpaired surrogate, becomes one U+FFFD in either direction.
TEST(Utf, ReplacesInvalidSequences) {
    EXPECT_EQ(Utf8ToUtf16("a\xff" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xe9t\xe9"), u"\uFFFDt\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xD800y")), "x\uFFFDy");   // lone high surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xDC00")), "\uFFFD");       // lone low surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"z\xD83D")), "z\uFFFD");     // high surrogate at the end
}

}  // namespace

// The round trip must return the very same units, including lone, reversed and zero units that
// plain UTF-8 conversion would replace.
TEST(Wtf, RoundTripsEveryUtf16Sequence) {
    const std::u16string cases[] = {
        u"plain", u"a é Ж € 日 😀", std::u16string(u"x\xD800y"), std::u16string(u"\xDC00"),
        std::u16string(u"z\xD83D"), std::u16string(u"\xDE00\xD83D"),  // halves in the wrong order
        std::u16string(u"\xD800\xD800\xDC00"),                       // a lone half, then a pair
        std::u16string(u"a\0b", 3),
    };
    for (const std::u16string& units : cases) EXPECT_EQ(Wtf8ToUtf16(Utf16ToWtf8(units)), units);
}

TEST(Wtf, HoldsALoneSurrogateInItsThreeByteForm) {
    EXPECT_EQ(Utf16ToWtf8(std::u16string(u"x\xD800y")), "x\xED\xA0\x80y");
    EXPECT_EQ(Utf16ToWtf8(std::u16string(u"\xDFFF")), "\xED\xBF\xBF");
    EXPECT_EQ(Utf16ToWtf8(u"😀"), "\xF0\x9F\x98\x80");  // a pair is one character, as in UTF-8
    EXPECT_EQ(Wtf8ToUtf16("a\xff" "b"), u"a\uFFFDb");     // bytes of no sequence stay replaced
    EXPECT_EQ(Wtf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");
}

// DisplayLine puts one U+FFFD for each control character, including NUL, and for an encoded lone
// surrogate.
TEST(DisplayLine, ReplacesControlCharactersAndLoneSurrogates) {
    const TextCase cases[] = {
        {"SteamVR", "SteamVR"},
        {"Fake\r\n1 : Spoofed runtime [ACTIVE]", "Fake\uFFFD\uFFFD1 : Spoofed runtime [ACTIVE]"},
        {"\x1b[2J\x1b]0;title\x07", "\uFFFD[2J\uFFFD]0;title\uFFFD"},
        {"tab\there\x7f", "tab\uFFFDhere\uFFFD"},
        {"\x01\x1f \x20~", "\uFFFD\uFFFD  ~"},
        {"x\xED\xA0\x80y", "x\uFFFDy"},                 // a lone surrogate
        {"Über 日本 😀 \xC2\x85", "Über 日本 😀 \xC2\x85"},   // other text stays as it is
        {"Caf\xE9", "Caf\xE9"},                          // legacy bytes: the boundary replaces them
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayLine(c.input), c.expected) << c.input;
    EXPECT_EQ(DisplayLine(std::string("a\0b", 3)), "a\uFFFDb");
}

// DisplayText keeps tab, CR, LF and the other controls, such as the 0x01 byte, but replaces NUL
// and a lone surrogate.
TEST(DisplayText, KeepsLinesButNoNul) {
    EXPECT_EQ(DisplayText(std::string("pos 1: '\0'\r\n\r\nPress OK", 22)), "pos 1: '\uFFFD'\r\n\r\nPress OK");
    EXPECT_EQ(DisplayText("a\tb\x01\r\n\xED\xB0\x80"), "a\tb\x01\r\n\uFFFD");
}

namespace {

// Valid UTF-8 is kept; a cut-off sequence gives one U+FFFD per byte, while an encoded surrogate's
// three bytes give one.
TEST(OutputText, WellFormedUtf8ReplacesWhatIsNoUtf8) {
    EXPECT_EQ(WellFormedUtf8("Жук 日本 \xF0\x9F\x98\x80"), "Жук 日本 \xF0\x9F\x98\x80");
    EXPECT_EQ(WellFormedUtf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
    EXPECT_EQ(WellFormedUtf8("\xE6\x97"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(WellFormedUtf8("x\xED\xA0\x80y"), "x\xEF\xBF\xBDy") << "a lone surrogate is one character";
}

TEST(OutputText, VisibleTextShowsControlCharactersAsPictures) {
    EXPECT_EQ(VisibleText(std::string("a\0b", 3)), "a\xE2\x90\x80" "b");
    EXPECT_EQ(VisibleText("\r\n\x7F"), "\xE2\x90\x8D\xE2\x90\x8A\xE2\x90\xA1");
    EXPECT_EQ(VisibleText("C:\\Ж\\a b.json"), "C:\\Ж\\a b.json");
    EXPECT_EQ(VisibleText("x\xED\xA0\x80y"), "x\xEF\xBF\xBDy");
}

// C1 controls are replaced both as UTF-8 characters and as raw single bytes, while bytes and
// characters just above that range stay.
TEST(OutputText, VisibleTextLeavesNoTerminalControlsAtAll) {
    constexpr const char* fffd = "\xEF\xBF\xBD";
    const struct {
        const char* label;
        std::string text;
        std::string shown;
    } cases[] = {
        {"the 8-bit CSI in UTF-8", "a\xC2\x9B" "2Jb", std::string("a") + fffd + "2Jb"},
        {"the first and last C1 control", "\xC2\x80\xC2\x9F", std::string(fffd) + fffd},
        {"ESC [2J and a CR", "\x1B[2J\r", "\xE2\x90\x9B[2J\xE2\x90\x8D"},
        {"a raw CSI byte in Latin-1 text", "caf\xE9\x9B" "2J", std::string("caf\xE9") + fffd + "2J"},
        {"raw 0x80 and 0x9F", "\x80\x9F", std::string(fffd) + fffd},
        {"the first character past C1 and Latin-1 stay", "\xC2\xA0\xE9", "\xC2\xA0\xE9"},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleText(c.text), c.shown) << c.label;
}

// CrLfLineEnds turns each lone LF into CR LF without doubling an existing CR, and text with no
// line end stays as it is.
TEST(OutputText, CrLfLineEndsLeavesExistingOnes) {
    EXPECT_EQ(CrLfLineEnds("a\nb\r\nc\n\n"), "a\r\nb\r\nc\r\n\r\n");
    EXPECT_EQ(CrLfLineEnds("\n"), "\r\n");
    EXPECT_EQ(CrLfLineEnds("no end"), "no end");
}

}  // namespace
