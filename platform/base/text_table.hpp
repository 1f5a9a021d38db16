#pragma once
// Text laid out in aligned columns for people to read on a console, the way `git branch -v`
// or `winget list` show their rows.
//
//     FormatTable({{"INDEX", "NAME"}, {"0", "SteamVR"}, {"12", "Oculus"}}, {"  "})
//         == "  INDEX  NAME\n  0      SteamVR\n  12     Oculus\n"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The columns a console gives the text: one per character, two for the wide characters of
// East Asian scripts, none for combining marks; a byte that is no UTF-8 counts as the one
// replacement character it becomes.
size_t DisplayWidth(std::string_view utf8);

// How a column's cells give way when the lines must be narrower: not at all (names, numbers),
// in the middle (paths keep their drive and their file name), or at the end (messages).
enum class CellFit { Whole, Middle, End };

struct TableLayout {
    std::string_view indent;  // before every row
    // No column is padded wider than this: one overlong cell (a path of thousands of
    // characters) pushes only its own row out of line instead of widening every row. Paths of
    // installed programs stay well below it.
    size_t maxColumnWidth = 120;
    // The console's width, in columns, or 0 for none (the text goes in full). Lines are kept
    // shorter than it (a line that fills a console's row exactly leaves an empty row after it):
    // the columns that `fits` lets give way are narrowed, the widest first, down to `narrowest`,
    // and their longer cells shortened with "…". When that is not enough, lines stay longer.
    size_t width = 0;
    std::vector<CellFit> fits = {};  // per column; the columns past its end stay whole
    size_t narrowest = 12;
};

// `utf8` made visible (VisibleText) in at most `width` columns: whole when it fits, else its
// start and its end around "…".
// ShortenMiddle("C:\\Program Files\\Vendor\\rt.json", 16) == "C:\\Prog…\\rt.json".
std::string ShortenMiddle(std::string_view utf8, size_t width);

// The same, keeping the start: ShortenEnd("library missing", 8) == "library…".
std::string ShortenEnd(std::string_view utf8, size_t width);

// `text` made visible (VisibleText) and broken at blanks into lines shorter than `width`
// columns, the first starting with `first`, the others with `indent`; a word too long for a
// line is broken where the line ends.
// Each line ends in "\n". A `width` of 0 keeps the text on one line as it is.
std::string WrapText(std::string_view text, size_t width, std::string_view first, std::string_view indent);

// Each row on one line, its cells separated by two spaces and padded to the column's width;
// the last cell is not padded, and no line ends in a blank. Control characters in a cell are
// shown as their pictures (VisibleText), so a cell never breaks its line. Rows may have fewer
// cells than others. Every line ends in "\n"; no rows give "".
std::string FormatTable(const std::vector<std::vector<std::string>>& rows, const TableLayout& layout = {});
