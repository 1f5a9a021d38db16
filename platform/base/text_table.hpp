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

struct TableLayout {
    std::string_view indent;  // before every row
    // No column is padded wider than this: one overlong cell (a path of thousands of
    // characters) pushes only its own row out of line instead of widening every row. Paths of
    // installed programs stay well below it.
    size_t maxColumnWidth = 120;
};

// Each row on one line, its cells separated by two spaces and padded to the column's width;
// the last cell is not padded, and no line ends in a blank. Control characters in a cell are
// shown as their pictures (VisibleText), so a cell never breaks its line. Rows may have fewer
// cells than others. Every line ends in "\n"; no rows give "".
std::string FormatTable(const std::vector<std::vector<std::string>>& rows, const TableLayout& layout = {});
