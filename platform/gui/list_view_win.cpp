/*
 * Wraps a report-style list view child control. Create builds the native control with its extended
 * styles, group view and columns; Fill keeps a copy of the rows and rebuilds the groups and items
 * from it; Notify turns item-change notifications into OnCheck and OnSelect. The `filling` flag
 * silences notifications while Fill rebuilds, so its changes raise nothing. DpiChanged records the
 * DPI that FitColumns scales the minimum widths with.
 */
#include "platform/gui/list_view_win.hpp"

#include <commctrl.h>

#include <algorithm>

#include "platform/gui/image_list_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// Sets the text of a column after the first; the wide buffer only has to outlive the send.
void SetCell(HWND list, int row, int column, const std::string& text) {
    std::wstring wide = Widen(text);
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = wide.data();
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void TListView::Create(HWND parent, int id, HFONT font) {
    handle = CreateChildWindow(WC_LISTVIEWW, "",
                               WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL, WS_EX_CLIENTEDGE,
                               parent, id, font);
    if (!handle) return;
    // The label and info tips show text that a narrow column cuts off.
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | LVS_EX_LABELTIP;
    if (checkboxes) extended |= LVS_EX_CHECKBOXES;
    SendMessageW(handle, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // Group view must be on for each row's group id to place it under its group header.
    SendMessageW(handle, LVM_ENABLEGROUPVIEW, TRUE, 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        std::wstring caption = Widen(columns[i].caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = caption.data();
        // The first width is the unscaled 96-DPI minimum; FitColumns sets the real widths.
        column.cx = columns[i].minimumAt96;
        column.iSubItem = static_cast<int>(i);
        SendMessageW(handle, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
}

void TListView::SetImages(const TImageList* images) {
    if (handle && images) SendMessageW(handle, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images->Handle()));
}

void TListView::Fill(const std::vector<std::pair<int, std::string>>& groups, const std::vector<Row>& newRows) {
    // The rows are kept even without a window, so RowCount and RowAt work before creation.
    rows = newRows;
    if (!handle) return;
    // The selection's index is read before the items go, and is restored by index afterwards.
    const int selected = Selected();
    filling = true;
    // Redraw stays off while rebuilding and is turned back on, with a full repaint, at the end.
    SendMessageW(handle, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle, LVM_DELETEALLITEMS, 0, 0);
    SendMessageW(handle, LVM_REMOVEALLGROUPS, 0, 0);
    for (const auto& [id, header] : groups) {
        std::wstring text = Widen(header);
        LVGROUP group{};
        group.cbSize = sizeof group;
        group.mask = LVGF_HEADER | LVGF_GROUPID;
        group.pszHeader = text.data();
        group.iGroupId = id;
        // An index of -1 appends, so groups keep the order given.
        SendMessageW(handle, LVM_INSERTGROUP, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&group));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        std::wstring first = Widen(row.cells.empty() ? std::string() : row.cells[0]);
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_GROUPID | LVIF_IMAGE | LVIF_PARAM;
        item.iItem = static_cast<int>(i);
        item.pszText = first.data();
        item.iGroupId = row.group;
        item.iImage = row.picture >= 0 ? row.picture : I_IMAGENONE;
        item.lParam = static_cast<LPARAM>(i);
        const int index = static_cast<int>(SendMessageW(handle, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // A failed insert returns -1, and that row's other cells and checkbox are skipped.
        if (index < 0) continue;
        for (size_t c = 1; c < row.cells.size(); ++c) SetCell(handle, index, static_cast<int>(c), row.cells[c]);
        if (checkboxes) {
            // State picture 0 is none, 1 unchecked, 2 checked.
            const UINT picture = row.checked ? (*row.checked ? 2u : 1u) : 0u;
            LVITEMW state{};
            state.stateMask = LVIS_STATEIMAGEMASK;
            state.state = INDEXTOSTATEIMAGEMASK(picture);
            SendMessageW(handle, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
        }
    }
    // Example: a selected row 5 after a refill with 3 rows leaves nothing selected. Select runs
    // while `filling` is set, so OnSelect is not raised.
    if (selected >= 0 && selected < RowCount()) Select(selected);
    SendMessageW(handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle, nullptr, TRUE);
    filling = false;
}

void TListView::FitColumns() const {
    if (!handle || columns.empty()) return;
    RECT client{};
    GetClientRect(handle, &client);
    const int scroll = GetSystemMetrics(SM_CXVSCROLL);
    // The spare width is the client width less a scroll bar and every scaled minimum. Example at
    // 96 DPI: client 500, scroll bar 17, two columns of minimum 60 with weights 1 and 3 leave 363,
    // giving widths 150 and 332.
    int spare = client.right - client.left - scroll;
    int weights = 0;
    for (const Column& column : columns) {
        spare -= MulDiv(column.minimumAt96, dpi, 96);
        weights += column.weight;
    }
    // When the minimums exceed the width, each column gets just its minimum.
    spare = std::max(spare, 0);
    for (size_t i = 0; i < columns.size(); ++i) {
        // Integer division rounds each share down, so a pixel or so of the spare width can stay
        // unused; all-zero weights give no shares.
        const int width = MulDiv(columns[i].minimumAt96, dpi, 96) + (weights ? spare * columns[i].weight / weights : 0);
        SendMessageW(handle, LVM_SETCOLUMNWIDTH, i, width);
    }
}

int TListView::Selected() const {
    if (!handle) return -1;
    // Starting from -1 searches from the first item; the result is -1 when none is selected.
    return static_cast<int>(SendMessageW(handle, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void TListView::Select(int index) {
    if (!handle || index < 0 || index >= RowCount()) return;
    LVITEMW state{};
    // The row is focused as well, so the keyboard goes on from it. The resulting item-change
    // notification reaches OnSelect through Notify unless Fill is running.
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(handle, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&state));
    SendMessageW(handle, LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

bool TListView::Notify(const NMHDR& header, LRESULT& result) {
    // Changes made while filling are left unanswered; other codes go to the default handling.
    if (header.code != LVN_ITEMCHANGED || filling) return false;
    const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
    if (!(change.uChanged & LVIF_STATE) || change.iItem < 0) return false;
    result = 0;
    // The state picture index sits in bits 12 to 15 of the item state, so the shift yields 0, 1 or
    // 2.
    const UINT oldPicture = (change.uOldState & LVIS_STATEIMAGEMASK) >> 12;
    const UINT newPicture = (change.uNewState & LVIS_STATEIMAGEMASK) >> 12;
    // Both pictures must be nonzero, so giving a new row its first box is not taken for a user's
    // click.
    if (checkboxes && oldPicture != 0 && newPicture != 0 && oldPicture != newPicture && change.iItem < RowCount()) {
        if (OnCheck) OnCheck(change.iItem, newPicture == 2);
    }
    // The XOR picks out a change of the selected bit either way, so both selecting and deselecting
    // raise OnSelect.
    if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) && OnSelect) OnSelect();
    return true;
}
