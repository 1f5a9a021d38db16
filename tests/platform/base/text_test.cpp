#include "platform/base/text.hpp"

#include <gtest/gtest.h>

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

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

TEST(Trim, KeepsEmbeddedNul) {
    const std::string text("\0a\0b\0", 5);
    EXPECT_EQ(Trim(text), std::string("a\0b", 3));
}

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

TEST(Utf, RoundTripsEveryPlane) {
    const std::string text = "a é Ж € 日 😀 \U0010FFFF";
    const std::u16string units = Utf8ToUtf16(text);
    EXPECT_EQ(units, u"a é Ж € 日 😀 \U0010FFFF");
    EXPECT_EQ(Utf16ToUtf8(units), text);
}

TEST(Utf, ReplacesInvalidSequences) {
    EXPECT_EQ(Utf8ToUtf16("a\xff" "b"), u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xe9t\xe9"), u"\uFFFDt\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"x\xD800y")), "x\uFFFDy");   // lone high surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"\xDC00")), "\uFFFD");       // lone low surrogate
    EXPECT_EQ(Utf16ToUtf8(std::u16string(u"z\xD83D")), "z\uFFFD");     // high surrogate at the end
}

}  // namespace

namespace {

TEST(OutputText, WellFormedUtf8ReplacesWhatIsNoUtf8) {
    EXPECT_EQ(WellFormedUtf8("Жук 日本 \xF0\x9F\x98\x80"), "Жук 日本 \xF0\x9F\x98\x80");
    EXPECT_EQ(WellFormedUtf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
    EXPECT_EQ(WellFormedUtf8("\xE6\x97"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(OutputText, VisibleTextShowsControlCharactersAsPictures) {
    EXPECT_EQ(VisibleText(std::string("a\0b", 3)), "a\xE2\x90\x80" "b");
    EXPECT_EQ(VisibleText("\r\n\x7F"), "\xE2\x90\x8D\xE2\x90\x8A\xE2\x90\xA1");
    EXPECT_EQ(VisibleText("C:\\Ж\\a b.json"), "C:\\Ж\\a b.json");
}

TEST(OutputText, CrLfLineEndsLeavesExistingOnes) {
    EXPECT_EQ(CrLfLineEnds("a\nb\r\nc\n\n"), "a\r\nb\r\nc\r\n\r\n");
    EXPECT_EQ(CrLfLineEnds("\n"), "\r\n");
    EXPECT_EQ(CrLfLineEnds("no end"), "no end");
}

}  // namespace
