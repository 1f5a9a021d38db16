/*
 * Checks how manifest bytes become text. A leading byte-order mark is dropped, and UTF-16 in
 * either byte order becomes UTF-8. Bytes without a mark pass through unchanged, and every line,
 * the last included, ends in CR LF. ReadManifestText must read a file through the same decoding
 * and raise an open error naming the path when the file is missing.
 */
#include "catalogue/manifest_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/errors.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct DecodeCase {
    std::string bytes;
    std::string text;
};

// A mark with nothing after it gives empty text with no line ending added, while any content, even
// a lone odd byte after a mark, gains a final CR LF.
TEST(DecodeManifestText, DropsTheMarkAndConvertsUtf16) {
    const DecodeCase cases[] = {
        {"", ""},
        {"\xFF\xFE", ""},
        {"\xFE\xFF", ""},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB\xBF{\"n\": \"\xC3\xA9\"}", "{\"n\": \"\xC3\xA9\"}\r\n"},
        {std::string("\xFF\xFE{\0\xE9\0}\0", 8), "{\xC3\xA9}\r\n"},                 // little-endian
        {std::string("\xFE\xFF\0{\0\xE9\0}", 8), "{\xC3\xA9}\r\n"},                 // big-endian
        {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), "\xF0\x9F\x98\x80\r\n"},      // a surrogate pair
        {std::string("\xFE\xFF\x65\xE5\0\n\0a", 8), "\xE6\x97\xA5\r\na\r\n"},       // breaks within UTF-16
        {std::string("\xFF\xFE" "A\0B", 5), "A\xEF\xBF\xBD\r\n"},                   // an odd last byte
        {std::string("\xFE\xFF\0", 3), "\xEF\xBF\xBD\r\n"},
        {"\xFF\xFE\xFF\xFE", "\xEF\xBB\xBF\r\n"},  // only the first mark is one; the next is U+FEFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeManifestText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

// Without a mark nothing is validated or converted: invalid UTF-8 and NUL bytes are copied as they
// are, and mark-like bytes after the start stay in the text.
TEST(DecodeManifestText, TakesUnmarkedBytesAsTheyAre) {
    const DecodeCase cases[] = {
        {"{\"name\": \"Caf\xE9\"}", "{\"name\": \"Caf\xE9\"}\r\n"},  // a legacy code page byte
        {"\xC3(\xED\xA0\x80\xF4\x90\x80\x80", "\xC3(\xED\xA0\x80\xF4\x90\x80\x80\r\n"},
        {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF\r\n"},  // a mark only counts at the start
        {std::string("a\0b", 3), std::string("a\0b\r\n", 5)},
        {"\xFE", "\xFE\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeManifestText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

// CR LF, a lone LF and a lone CR each count as one break, LF followed by CR counts as two, and
// text that does not end in a break gains one.
TEST(DecodeManifestText, EndsEveryLineWithCrLf) {
    const DecodeCase cases[] = {
        {"a", "a\r\n"},
        {"a\r\n", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb\r\n"},
        {"a\r\n\r\nb\n", "a\r\n\r\nb\r\n"},
        {"\n", "\r\n"},
        {"\n\r", "\r\n\r\n"},    // LF then CR: two breaks
        {"\r\r\n", "\r\n\r\n"},
        {"\xEF\xBB\xBF\n", "\r\n"},
        {" ", " \r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeManifestText(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
    }
}

TEST(ReadManifestText, ReadsAndDecodesAFile) {
    const TempDir dir;
    // The file name holds a non-ASCII byte pair, so opening also goes through a path that is not
    // plain ASCII.
    const std::string path = dir.Write("m\xC3\xA4nifest.json", std::string("\xFF\xFE{\0\n\0}\0", 8));
    EXPECT_EQ(ReadManifestText(path), "{\r\n}\r\n");
    EXPECT_EQ(ReadManifestText(dir.Write("empty.json", "")), "");
}

TEST(ReadManifestText, MissingFileRaisesOpenError) {
    const TempDir dir;
    const std::string path = dir.PathOf("missing.json");
    try {
        ReadManifestText(path);
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& error) {
        // rfind from position 0 checks only that the message starts with the quoted path, leaving
        // the system's error text free.
        EXPECT_EQ(error.Message().rfind("Unable to open file \"" + path + "\": ", 0), 0u) << error.Message();
    }
}

}  // namespace
