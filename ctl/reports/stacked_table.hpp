#pragma once
// A table for a narrow console: the short columns on the row's line, the long ones (paths)
// on lines of their own under it, each shortened in the middle to the width.
//
//          INDEX  NAME     STATE
//       *  0      SteamVR  usable
//                 manifest  C:\OpenXR\SteamVR\steamxr_win64.json
//                 library   C:\OpenXR\SteamVR\bin\win64\vrclient_x64.dll

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/text_table.hpp"

struct StackedLine {
    std::string label;
    std::string text;
    CellFit fit = CellFit::Middle;  // how the text gives way: paths in the middle, messages at the end
};

struct StackedRow {
    std::vector<std::string> cells;  // on the row's line
    std::vector<StackedLine> below;  // a line each
};

// `header` and each row's cells as FormatTable lays them out with `layout`; each row's lines
// below it start under the column `under`, labels padded to the longest one, texts shortened
// to keep lines shorter than the layout's width.
std::string StackedTable(const std::vector<std::string>& header, const std::vector<StackedRow>& rows,
                         const TableLayout& layout, size_t under);

// Whether every line of `text` is shorter than `width` (0: no width, always true).
bool FitsWidth(const std::string& text, size_t width);
