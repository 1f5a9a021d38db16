/*
 * Lays out a table whose rows carry extra labelled lines beneath them, and tests whether text fits
 * a width. StackedTable formats header and cells with FormatTable, then copies the result line by
 * line, adding after each data row that row's lines below, indented to where the header shows
 * column `under` and shortened to the layout's width. FitsWidth is the test callers use to choose
 * a narrower layout.
 */
#include "ctl/reports/stacked_table.hpp"

#include <algorithm>

#include "platform/base/text.hpp"

std::string StackedTable(const std::vector<std::string>& header, const std::vector<StackedRow>& rows,
                         const TableLayout& layout, size_t under) {
    std::vector<std::vector<std::string>> cells = {header};
    for (const StackedRow& row : rows) cells.push_back(row.cells);
    const std::string table = FormatTable(cells, layout);

    // Where the header line shows the column's name.
    const std::string_view headerLine = std::string_view(table).substr(0, table.find('\n'));
    const size_t at = under < header.size() ? headerLine.find(header[under]) : std::string_view::npos;
    const std::string indent(at == std::string_view::npos ? 0 : DisplayWidth(headerLine.substr(0, at)), ' ');
    size_t label = 0;
    for (const StackedRow& row : rows)
        for (const StackedLine& line : row.below) label = std::max(label, DisplayWidth(line.label));

    std::string text;
    size_t row = 0;
    for (size_t begin = 0; begin < table.size(); ++row) {
        const size_t end = table.find('\n', begin);
        text.append(table, begin, end + 1 - begin);
        begin = end + 1;
        if (row == 0) continue;
        for (const StackedLine& below : rows[row - 1].below) {
            std::string line = indent + below.label;
            line.append(label - DisplayWidth(below.label) + 2, ' ');
            const std::string visible = VisibleText(below.text);
            const size_t used = DisplayWidth(line);
            if (layout.width == 0) {
                line += visible;
            } else {
                // Room for the text after indent and padded label, one column spare so the line
                // stays shorter than the width, but never under 12, so a very narrow width can
                // still overflow. Example: width 80 and 30 used give 49.
                const size_t room = std::max<size_t>(layout.width > used + 1 ? layout.width - 1 - used : 0, 12);
                line += below.fit == CellFit::End ? ShortenEnd(visible, room) : ShortenMiddle(visible, room);
            }
            text += line;
            text += '\n';
        }
    }
    return text;
}

bool FitsWidth(const std::string& text, size_t width) {
    if (width == 0) return true;
    for (size_t begin = 0; begin < text.size();) {
        const size_t end = std::min(text.find('\n', begin), text.size());
        if (DisplayWidth(std::string_view(text).substr(begin, end - begin)) >= width) return false;
        begin = end + 1;
    }
    return true;
}
