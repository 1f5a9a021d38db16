#pragma once
// A list view of the common controls in report form, so that screen readers and tests read it
// as the system shows it: columns that share the width by weight as the window grows, rows in
// groups, and optionally a checkbox per row. Only the user's changes of a checkbox are raised;
// filling the list raises nothing.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/child_control_win.hpp"

class TImageList;

class TListView : public TChildControl {
public:
    struct Column {
        std::string caption;
        int weight = 1;       // the share of the width beyond the minimums
        int minimumAt96 = 60; // never narrower, at 96 DPI
    };
    struct Row {
        int group = 0;                      // an id given to AddGroup
        std::vector<std::string> cells;     // one per column
        std::optional<bool> checked;        // nullopt: the row has no checkbox
        int picture = -1;                   // index in the image list; -1 for none
    };

    TListView(std::vector<Column> columns, bool checkboxes) : columns(std::move(columns)), checkboxes(checkboxes) {}
    void Create(HWND parent, int id, HFONT font) override;
    bool Notify(const NMHDR& header, LRESULT& result) override;
    void DpiChanged(int newDpi) override { dpi = newDpi; }

    void SetImages(const TImageList* images);

    // Replaces every group and row; the selection stays on the row of the same index, if any.
    void Fill(const std::vector<std::pair<int, std::string>>& groups, const std::vector<Row>& rows);
    // Shares the control's width among the columns.
    void FitColumns() const;

    int RowCount() const { return static_cast<int>(rows.size()); }
    const Row& RowAt(int index) const { return rows.at(static_cast<size_t>(index)); }
    // The selected row's index, or -1 when none is.
    int Selected() const;
    // Selects and focuses a row, scrolled into view; raises OnSelect.
    void Select(int index);

    // Raised when the user turns a row's checkbox on or off, with the row and its new state.
    std::function<void(int row, bool checked)> OnCheck;
    // Raised when the selection moves.
    std::function<void()> OnSelect;

private:
    std::vector<Column> columns;
    bool checkboxes;
    std::vector<Row> rows;
    bool filling = false;
    int dpi = 96;
};
