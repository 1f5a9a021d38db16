/*
 * Measures UTF-8 text in console columns and fits it into a width. DisplayWidth decodes each
 * well-formed sequence and looks its code point up in the zero-width and double-width ranges; any
 * other byte counts as one column. FittingPart and Shorten build on it to cut text around a
 * one-column "…", WrapText uses it to break text at spaces, and FormatTable uses it to pad cells
 * into aligned columns, narrowing the columns it may shorten until the lines stay below the
 * console width. Every public function passes text through VisibleText before measuring it, so a
 * control character is measured as the picture that replaces it.
 */
#include "platform/base/text_table.hpp"

#include <algorithm>

#include "platform/base/text.hpp"

namespace {

// Inclusive bounds of code points: a character c lies in the range when first <= c <= last.
struct Range {
    char32_t first, last;
};

// Combining marks that occupy no column of their own (the main blocks).
constexpr Range zeroWidth[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x0610, 0x061A}, {0x064B, 0x065F},
    {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F},
    {0xFE20, 0xFE2F},
};

// East Asian wide and full-width characters, two columns each (the ranges consoles use).
constexpr Range doubleWidth[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F},
    {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

bool InRanges(char32_t c, const Range* begin, const Range* end) {
    return std::any_of(begin, end, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// Precondition: `length` is what Utf8SequenceLength gave for `pos`, from 1 to 4. The lead byte
// keeps its low 7 - length bits (0x7F >> length) and each continuation byte adds six more:
// "\xC3\xA9" gives (0xC3 & 0x1F) << 6 | (0xA9 & 0x3F) == 0xE9.
char32_t DecodeAt(std::string_view text, size_t pos, size_t length) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    if (length == 1) return byte(0);
    char32_t value = byte(0) & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
    return value;
}

void Pad(std::string& line, size_t width) { line.append(width, ' '); }

// Where each character of `utf8` starts, and its end.
std::vector<size_t> CharacterStarts(std::string_view utf8) {
    // A byte that begins no well-formed sequence is taken as a character of one byte, so the loop
    // always advances. The final entry, the size, lets starts[i + 1] - starts[i] give the length
    // of every character, the last one included.
    std::vector<size_t> starts;
    for (size_t pos = 0; pos < utf8.size(); pos += std::max<size_t>(Utf8SequenceLength(utf8, pos), 1))
        starts.push_back(pos);
    starts.push_back(utf8.size());
    return starts;
}

constexpr std::string_view ellipsis = "\u2026";

// The longest start of `utf8` (from the front, or from the back) in at most `width` columns.
std::string_view FittingPart(std::string_view utf8, size_t width, bool fromBack) {
    const std::vector<size_t> starts = CharacterStarts(utf8);
    const size_t characters = starts.size() - 1;
    size_t used = 0, taken = 0;
    // Stops at the first character that does not fit, even when a narrower one further on would
    // fit. The part returned is a view into `utf8`.
    while (taken < characters) {
        const size_t i = fromBack ? characters - 1 - taken : taken;
        const size_t w = DisplayWidth(utf8.substr(starts[i], starts[i + 1] - starts[i]));
        if (used + w > width) break;
        used += w;
        ++taken;
    }
    // From the back, the part begins where the first character taken starts. From the front, it
    // ends where the first character not taken starts.
    return fromBack ? utf8.substr(starts[characters - taken]) : utf8.substr(0, starts[taken]);
}

std::string Shorten(std::string_view utf8, size_t width, CellFit fit) {
    // CellFit::Whole never shortens, so such a cell can be wider than `width`.
    if (fit == CellFit::Whole || DisplayWidth(utf8) <= width) return std::string(utf8);
    if (width == 0) return "";
    // One column is kept for the ellipsis, which DisplayWidth counts as one. For Middle the head
    // gets half of the rest, rounded down, and the tail gets what the head left: width 16 gives
    // room 15, head 7 and tail 8, as in ShortenMiddle's example. For End the tail is nonzero only
    // when a double-width character left the head one column short.
    const size_t room = width - 1;
    const size_t head = fit == CellFit::End ? room : room / 2;
    std::string text(FittingPart(utf8, head, false));
    const size_t tail = room - DisplayWidth(text);
    text += ellipsis;
    // The tail is sought only in what follows the head, whose byte length is the text's size minus
    // the ellipsis just added, so head and tail never share a character.
    if (tail > 0) text += FittingPart(utf8.substr(text.size() - ellipsis.size()), tail, true);
    return text;
}

}  // namespace

std::string ShortenMiddle(std::string_view utf8, size_t width) {
    return Shorten(VisibleText(utf8), width, CellFit::Middle);
}

std::string ShortenEnd(std::string_view utf8, size_t width) { return Shorten(VisibleText(utf8), width, CellFit::End); }

std::string WrapText(std::string_view raw, size_t width, std::string_view first, std::string_view indent) {
    // `visible` owns the converted text and `text` views it, so the words taken below stay valid
    // until the function returns.
    const std::string visible = VisibleText(raw);
    const std::string_view text = visible;
    std::string out(first);
    if (width == 0) {
        out += text;
        out += '\n';
        return out;
    }
    // Columns used on the current line so far, starting with those of `first`.
    size_t lineWidth = DisplayWidth(first);
    bool empty = true;  // no word on the line yet
    const auto newLine = [&] {
        out += '\n';
        out += indent;
        lineWidth = DisplayWidth(indent);
        empty = true;
    };
    // Only spaces separate words, and a run of them makes one gap. Tabs and line feeds have
    // already become their pictures, so they are part of a word.
    for (size_t pos = 0; pos < text.size();) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        const size_t end = std::min(text.find(' ', pos), text.size());
        std::string_view word = text.substr(pos, end - pos);
        pos = end;
        const size_t gap = empty ? 0 : 1;
        size_t wordWidth = DisplayWidth(word);
        // A line is ended before a word that would make it reach `width`, so each line stays at
        // most width - 1 columns. The first word of a line is never moved on, however long it is.
        if (width > 0 && !empty && lineWidth + gap + wordWidth >= width) newLine();
        if (!empty) {
            out += ' ';
            ++lineWidth;
        }
        // A word longer than a whole line goes in pieces.
        while (width > 0 && lineWidth + wordWidth >= width && width > lineWidth + 1) {
            const std::string_view piece = FittingPart(word, width - 1 - lineWidth, false);
            if (piece.empty()) break;
            out += piece;
            word.remove_prefix(piece.size());
            wordWidth = DisplayWidth(word);
            if (word.empty()) break;
            newLine();
        }
        out += word;
        lineWidth += wordWidth;
        empty = false;
    }
    out += '\n';
    return out;
}

size_t DisplayWidth(std::string_view utf8) {
    size_t width = 0;
    for (size_t pos = 0; pos < utf8.size();) {
        const size_t length = Utf8SequenceLength(utf8, pos);
        // A byte of no sequence adds one column, the width of the U+FFFD it shows as.
        if (length == 0) {
            ++width;
            ++pos;
            continue;
        }
        const char32_t c = DecodeAt(utf8, pos, length);
        pos += length;
        if (InRanges(c, std::begin(zeroWidth), std::end(zeroWidth))) continue;
        width += InRanges(c, std::begin(doubleWidth), std::end(doubleWidth)) ? 2 : 1;
    }
    return width;
}

std::string FormatTable(const std::vector<std::vector<std::string>>& rows, const TableLayout& layout) {
    // `cells` holds the visible text of each cell and `widths` its display width, in the same
    // shape; `columnWidths` holds the width each column is padded to.
    std::vector<std::vector<std::string>> cells;
    std::vector<std::vector<size_t>> widths;
    std::vector<size_t> columnWidths;
    for (const auto& row : rows) {
        std::vector<std::string> visible;
        std::vector<size_t> rowWidths;
        for (const std::string& cell : row) {
            visible.push_back(VisibleText(cell));
            rowWidths.push_back(DisplayWidth(visible.back()));
        }
        // The last cell of a row is never padded, so it does not count towards its column.
        for (size_t column = 0; column + 1 < rowWidths.size(); ++column) {
            if (columnWidths.size() <= column) columnWidths.resize(column + 1, 0);
            columnWidths[column] = std::max(columnWidths[column], std::min(rowWidths[column], layout.maxColumnWidth));
        }
        cells.push_back(std::move(visible));
        widths.push_back(std::move(rowWidths));
    }

    if (layout.width > 0) {
        // The last column is counted at its widest, padded or not.
        size_t columns = 0;
        for (const auto& row : cells) columns = std::max(columns, row.size());
        std::vector<size_t> fitted(columns, 0);
        // The overall last column is never padded, so its fitted width is its widest cell, without
        // the maxColumnWidth cap. Every other column keeps its padded width; columnWidths has an
        // entry for each of them, because the longest row has a cell after each one.
        for (size_t r = 0; r < cells.size(); ++r)
            for (size_t column = 0; column < cells[r].size(); ++column)
                fitted[column] = std::max(fitted[column], column + 1 < columns ? columnWidths[column] : widths[r][column]);
        const auto fitOf = [&](size_t column) {
            return column < layout.fits.size() ? layout.fits[column] : CellFit::Whole;
        };
        // The line's length before narrowing: the indent, two spaces between neighbouring columns,
        // and each column's fitted width.
        size_t total = DisplayWidth(layout.indent) + (columns > 0 ? 2 * (columns - 1) : 0);
        for (const size_t width : fitted) total += width;
        // Each round takes one column from a single column: the widest of those whose fit allows
        // shortening and that are still above `narrowest`, the leftmost on a tie. Rounds go on
        // until the total is below layout.width: with width 80 and a total of 85, six rounds bring
        // it to 79. When no column can give way, the loop stops and the lines stay too long.
        while (total >= layout.width) {
            size_t widest = columns;
            for (size_t column = 0; column < columns; ++column) {
                if (fitOf(column) == CellFit::Whole || fitted[column] <= layout.narrowest) continue;
                if (widest == columns || fitted[column] > fitted[widest]) widest = column;
            }
            if (widest == columns) break;
            --fitted[widest];
            --total;
        }
        for (size_t r = 0; r < cells.size(); ++r) {
            for (size_t column = 0; column < cells[r].size(); ++column) {
                // Only cells wider than their fitted column are shortened. Their width is measured
                // again, because shortening can leave a cell narrower than the fitted width when a
                // double-width character did not fit.
                if (widths[r][column] <= fitted[column]) continue;
                cells[r][column] = Shorten(cells[r][column], fitted[column], fitOf(column));
                widths[r][column] = DisplayWidth(cells[r][column]);
            }
        }
        // Padding follows the narrowed widths. columnWidths has no entry for the overall last
        // column, which is never padded.
        for (size_t column = 0; column < columnWidths.size(); ++column)
            columnWidths[column] = std::min(columnWidths[column], fitted[column]);
    }

    std::string out;
    for (size_t r = 0; r < cells.size(); ++r) {
        std::string line(layout.indent);
        for (size_t column = 0; column < cells[r].size(); ++column) {
            line += cells[r][column];
            if (column + 1 == cells[r].size()) break;
            // A cell wider than its column, one over maxColumnWidth, still gets the two separating
            // spaces.
            Pad(line, (widths[r][column] < columnWidths[column] ? columnWidths[column] - widths[r][column] : 0) + 2);
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}
