// Aligned columns for a console: widths as the console counts them, and a layout that one
// overlong or awkward cell cannot spoil for the other rows.

#include "platform/base/text_table.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DisplayWidth, CountsTheColumnsAConsoleGives) {
    const struct {
        const char* text;
        size_t width;
    } cases[] = {
        {"", 0},
        {"SteamVR", 7},
        {"Жук Ωmega", 9},
        {"日本", 4},                // wide
        {"e\xCC\x81", 1},           // e and a combining acute accent
        {"\xF0\x9F\x98\x80", 2},    // an emoji
        {"caf\xE9", 4},             // a stray byte is one replacement character
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

TEST(FormatTable, AlignsEveryColumnButTheLast) {
    EXPECT_EQ(FormatTable({{"INDEX", "NAME", "PATH"}, {"0", "日本", "C:\\a.json"}, {"12", "Ω", "C:\\b.json"}}),
              "INDEX  NAME  PATH\n"
              "0      日本  C:\\a.json\n"
              "12     Ω     C:\\b.json\n");
    EXPECT_EQ(FormatTable({{"*", "0"}, {"", "1"}}, {"  "}), "  *  0\n     1\n");
    EXPECT_EQ(FormatTable({{"a", ""}, {"bbb", ""}}), "a\nbbb\n") << "no line ends in a blank";
    EXPECT_EQ(FormatTable({{"a", "b", "c"}, {"dd"}}), "a  b  c\ndd\n") << "a last cell is never padded";
    EXPECT_EQ(FormatTable({}), "");
}

TEST(FormatTable, AnOverlongCellPushesOnlyItsOwnRow) {
    const std::string longName(100, 'x');
    TableLayout layout;
    layout.maxColumnWidth = 6;
    EXPECT_EQ(FormatTable({{"ab", "1"}, {longName, "2"}, {"abcdefgh", "3"}}, layout),
              "ab      1\n" + longName + "  2\nabcdefgh  3\n");
}

TEST(FormatTable, ControlCharactersCannotBreakALine) {
    EXPECT_EQ(FormatTable({{"a\nb", "c\td"}, {"x", "y"}}),
              "a\xE2\x90\x8A" "b  c\xE2\x90\x89" "d\n"
              "x    y\n");
}

}  // namespace
