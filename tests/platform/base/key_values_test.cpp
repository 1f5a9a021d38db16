/*
 * Feeds ReadKeyValues nested key-value text and checks the tree of roots and children it builds,
 * Value lookups on a child, and the problem it reports for malformed input while keeping the roots
 * read before the fault.
 */
#include "platform/base/key_values.hpp"

#include <gtest/gtest.h>

namespace {

TEST(ReadKeyValues, ReadsWhatSteamWrites) {
    const KeyValuesReading reading = ReadKeyValues(R"("libraryfolders"
{
	"0"
	{
		"path"		"/home/ada/.local/share/Steam"
		"label"		""
		"apps" { "250820" "5372135526" }
	}
	// a comment
	"1" { "path" "/mnt/games/Steam \"Library\"\\x" }
}
)");
    // An empty problem means the whole text was read; in the second path, escaped quotes and
    // backslashes come back unescaped.
    EXPECT_EQ(reading.problem, "");
    ASSERT_EQ(reading.roots.size(), 1u);
    const KeyValue& root = reading.roots[0];
    EXPECT_EQ(root.key, "libraryfolders");
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].Value("path"), "/home/ada/.local/share/Steam");
    EXPECT_EQ(root.children[0].Value("label"), "");
    EXPECT_EQ(root.children[0].Value("apps"), std::nullopt) << "a block has no value";
    EXPECT_EQ(root.children[1].Value("path"), "/mnt/games/Steam \"Library\"\\x");
}

TEST(ReadKeyValues, SaysWhatIsWrongAndKeepsWhatCameBefore) {
    const struct {
        const char* text;
        const char* problem;
        size_t roots;
    } cases[] = {
        {"", "", 0},
        {"a b c d", "", 2},
        {"bare value", "", 1},
        {"\"a\" { \"b\" \"c\"", "an unclosed block", 1},
        {"\"a\" \"b\" }", "a \"}\" without its block", 1},
        {"{ }", "a block without its key", 0},
        {"\"a\"", "a key without its value", 0},
        {"\"a\" \"b", "an unclosed quoted text", 0},
    };
    // Unquoted words count as keys and values too, so "a b c d" gives two roots and "bare value"
    // one; empty text gives no problem and no root.
    for (const auto& c : cases) {
        const KeyValuesReading reading = ReadKeyValues(c.text);
        EXPECT_EQ(reading.problem, c.problem) << c.text;
        EXPECT_EQ(reading.roots.size(), c.roots) << c.text;
    }
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "k {";  // never recursed into, also when it is taken down
    EXPECT_EQ(ReadKeyValues(deep).problem, "blocks nested too deep");
}

}  // namespace
