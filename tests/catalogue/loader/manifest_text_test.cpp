/*
 * Tests DecodeManifestText, which drops a leading byte-order mark and converts marked UTF-16 to
 * UTF-8 but passes unmarked bytes through unchanged, and ReadManifestText, which reads a file and
 * decodes it. Line breaks are never rewritten, and one test shows the JSON reader gives the same
 * result or message for LF, CR LF and CR. A missing file raises EFileOpenError.
 */
#include "catalogue/loader/manifest_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Raw input bytes paired with the text the decoder must return.
struct DecodeCase {
    std::string bytes;
    std::string text;
};

// A mark with nothing after it gives empty text, and only the first mark is stripped.
TEST(DecodeManifestText, DropsTheMarkAndConvertsUtf16) {
    const DecodeCase cases[] = {
        {"", ""},
        {"\xFF\xFE", ""},
        {"\xFE\xFF", ""},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF{\"n\": \"\xC3\xA9\"}", "{\"n\": \"\xC3\xA9\"}"},
        {std::string("\xFF\xFE{\0\xE9\0}\0", 8), "{\xC3\xA9}"},                 // little-endian
        {std::string("\xFE\xFF\0{\0\xE9\0}", 8), "{\xC3\xA9}"},                 // big-endian
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80"},      // a surrogate pair
        {std::string("\xFE\xFF\x65\xE5\0\n\0a", 8), "\xE6\x97\xA5\na"},       // breaks within UTF-16
        {std::string("\xFF\xFE" "A\0B", 5), "A\xEF\xBF\xBD"},                   // an odd last byte
        {std::string("\xFE\xFF\0", 3), "\xEF\xBF\xBD"},
        {"\xFF\xFE\xFF\xFE", "\xEF\xBB\xBF"},  // only the first mark is one; the next is U+FEFF
    };
    for (const auto& c : cases) {
        // PrintToString escapes the input, which often holds NULs or non-UTF-8 bytes that would
        // otherwise garble the failure message.
        EXPECT_EQ(DecodeManifestText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

// Unmarked input is not validated: invalid UTF-8 and NULs survive, and a lone 0xFE is too short to
// be a mark.
TEST(DecodeManifestText, TakesUnmarkedBytesAsTheyAre) {
    const DecodeCase cases[] = {
        {"{\"name\": \"Caf\xE9\"}", "{\"name\": \"Caf\xE9\"}"},  // a legacy code page byte
        {"\xC3(\xED\xA0\x80\xF4\x90\x80\x80", "\xC3(\xED\xA0\x80\xF4\x90\x80\x80"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},  // a mark only counts at the start
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"\xFE", "\xFE"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeManifestText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

TEST(DecodeManifestText, KeepsLineBreaksAsTheyStand) {
    const DecodeCase cases[] = {
        {"a\nb", "a\nb"},
        {"a\r\n\rb\n", "a\r\n\rb\n"},
        {"\xEF\xBB\xBF\n\r", "\n\r"},
        {std::string("\xFF\xFE\r\0\n\0", 6), "\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeManifestText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

// The reader counts CR LF, CR and LF alike, so the text needs no rewriting for its positions.
TEST(DecodeManifestText, EveryKindOfBreakGivesTheSameReading) {
    // Every LF in each text, including one inside a string and in malformed JSON, is replaced by
    // each kind of break in turn, and the outcome must match the LF reading.
    for (const char* text : {"{\n  \"a\": 1,\n  \"b\" 2\n}", "{\n  \"a\": [\n\n  }", "{\n  \"a\": \"x\ny\"}",
                             "\n\n[1,\n", "{\"a\": 1}\n"}) {
        std::string messages[3];
        const char* breaks[] = {"\n", "\r\n", "\r"};
        for (int i = 0; i < 3; ++i) {
            std::string bytes;
            for (const char* c = text; *c != 0; ++c) bytes += *c == '\n' ? breaks[i] : std::string(1, *c);
            try {
                // Only whether ReadJson returned something is compared, as "read" or "empty";
                // errors compare by their message.
                messages[i] = ReadJson(DecodeManifestText(bytes)) ? "read" : "empty";
            } catch (const EJsonParserError& error) {
                messages[i] = error.Message();
            }
        }
        EXPECT_EQ(messages[1], messages[0]) << text;
        EXPECT_EQ(messages[2], messages[0]) << text;
    }
}

TEST(ReadManifestText, ReadsAndDecodesAFile) {
    const TempDir dir;
    // The file name has non-ASCII characters, so opening by a UTF-8 path is also exercised.
    const std::string path = dir.Write("m\xC3\xA4nifest.json", std::string("\xFF\xFE{\0\n\0}\0", 8));
    EXPECT_EQ(ReadManifestText(path), "{\n}");
    // An empty file gives empty text rather than an error.
    EXPECT_EQ(ReadManifestText(dir.Write("empty.json", "")), "");
}

TEST(ReadManifestText, MissingFileRaisesOpenError) {
    const TempDir dir;
    const std::string path = dir.PathOf("missing.json");
    try {
        ReadManifestText(path);
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& error) {
        // rfind at position 0 checks only the prefix, because the message ends with a reason from
        // the system that varies.
        EXPECT_EQ(error.Message().rfind("Unable to open file \"" + path + "\": ", 0), 0u) << error.Message();
    }
}

}  // namespace
