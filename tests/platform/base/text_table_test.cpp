// Aligned columns for a console: widths as the console counts them, and a layout that one
// overlong or awkward cell cannot spoil for the other rows.

#include "platform/base/text_table.hpp"

#include <gtest/gtest.h>

namespace {

// DisplayWidth counts console columns, not bytes: a wide character takes two, a combining mark
// none, and a byte outside any valid sequence counts as one replacement character.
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

// Each column but the last is padded to its widest cell plus a two-blank gap; in the second call
// the layout's first field is text put before every row.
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

// maxColumnWidth caps how far a column is padded: "ab" gets six columns plus the gap, giving "ab"
// and six blanks, while a longer cell is written whole and shifts only its own row.
TEST(FormatTable, AnOverlongCellPushesOnlyItsOwnRow) {
    const std::string longName(100, 'x');
    TableLayout layout;
    layout.maxColumnWidth = 6;
    EXPECT_EQ(FormatTable({{"ab", "1"}, {longName, "2"}, {"abcdefgh", "3"}}, layout),
              "ab      1\n" + longName + "  2\nabcdefgh  3\n");
}

// Controls in a cell are drawn as visible pictures of one column each, so "a", newline, "b" is
// three wide and "x" gets four blanks before "y".
TEST(FormatTable, ControlCharactersCannotBreakALine) {
    EXPECT_EQ(FormatTable({{"a\nb", "c\td"}, {"x", "y"}}),
              "a\xE2\x90\x8A" "b  c\xE2\x90\x89" "d\n"
              "x    y\n");
}

// ShortenMiddle keeps both ends around one ellipsis, and ShortenEnd keeps the start and then the
// ellipsis; text that fits comes back whole, and a wide character counts as two columns.
TEST(Shorten, KeepsBothEndsOrTheStartInTheColumnsGiven) {
    const struct {
        std::string text;
        size_t width;
        std::string middle, end;
    } cases[] = {
        {"C:\\Program Files\\Vendor\\rt.json", 16, "C:\\Prog\u2026\\rt.json", "C:\\Program File\u2026"},
        {"short", 5, "short", "short"},                        // fits: whole
        {"abcdef", 1, "\u2026", "\u2026"},
        {"\u65e5\u672c\u8a9e\u65e5\u672c", 6, "\u65e5\u2026\u672c", "\u65e5\u672c\u2026"},  // two columns each
        {"\u0416\u0443\u043a \u0416\u0443\u043a", 5, "\u0416\u0443\u2026\u0443\u043a", "\u0416\u0443\u043a \u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortenMiddle(c.text, c.width), c.middle);
        EXPECT_EQ(ShortenEnd(c.text, c.width), c.end);
        EXPECT_LE(DisplayWidth(ShortenMiddle(c.text, c.width)), c.width);
    }
}

// Middle and End columns give way when the table would pass the width, and Whole columns keep
// their text; with width 10 and narrowest 4, PATH and STATE shrink to four columns while NAME
// stays seven.
TEST(FormatTable, NarrowsTheColumnsThatMayGiveWayToFitAWidth) {
    const std::vector<std::vector<std::string>> rows = {
        {"NAME", "PATH", "STATE"}, {"SteamVR", "C:\\Program Files (x86)\\Steam\\steamxr_win64.json", "usable"}};
    TableLayout layout{"", 120, 40, {CellFit::Whole, CellFit::Middle, CellFit::End}};
    EXPECT_EQ(FormatTable(rows, layout),
              "NAME     PATH                    STATE\n"
              "SteamVR  C:\\Program\u2026_win64.json  usable\n");
    layout.width = 0;
    EXPECT_EQ(FormatTable(rows, layout), FormatTable(rows)) << "no width: in full";
    layout.width = 10;
    layout.narrowest = 4;
    EXPECT_EQ(FormatTable(rows, layout), "NAME     PATH  STA\u2026\nSteamVR  C\u2026on  usa\u2026\n")
        << "whole columns stay whole when nothing else can give way";
}

// Wrapped and shortened text get the same control pictures and replacement characters as table
// cells; width 0 only turns wrapping off.
TEST(WrapText, ShowsControlsAsEveryLineDoes) {
    // A registry value name holding ESC [2J, a CR and the 8-bit CSI, inside a doctor's message.
    const std::string message = "The entry \"\x1B[2J\r\xC2\x9B" "1m\" is stale.";
    const std::string shown = "The entry \"\xE2\x90\x9B[2J\xE2\x90\x8D\xEF\xBF\xBD" "1m\" is stale.\n";
    EXPECT_EQ(WrapText(message, 0, "", ""), shown);
    EXPECT_EQ(WrapText(message, 80, "", ""), shown);
    EXPECT_EQ(ShortenMiddle("\x1B\xC2\x9B", 10), "\xE2\x90\x9B\xEF\xBF\xBD");
}

// The first line takes the first prefix and later lines the second, and a word too long for a line
// is cut; lines stay below the width, so width 12 cuts the path after 11 characters.
TEST(WrapText, BreaksAtBlanksAndWordsTooLongForALine) {
    EXPECT_EQ(WrapText("The library is built for x86.", 16, "  ", "    "), "  The library\n    is built\n    for x86.\n");
    EXPECT_EQ(WrapText("at C:\\a\\very\\long\\path.dll here", 12, "", ""), "at\nC:\\a\\very\\l\nong\\path.dl\nl here\n");
    EXPECT_EQ(WrapText("two  blanks", 0, "> ", ""), "> two  blanks\n") << "no width: as it is";
    for (const std::string& line : {std::string("an advice line of several words")}) {
        const std::string wrapped = WrapText(line, 10, "", "");
        for (size_t begin = 0; begin < wrapped.size();) {
            const size_t end = wrapped.find('\n', begin);
            EXPECT_LT(DisplayWidth(wrapped.substr(begin, end - begin)), 10u) << wrapped;
            begin = end + 1;
        }
    }
}

}  // namespace
