#include "platform/gui/controls_win.hpp"

#include <commctrl.h>

#include <algorithm>

#include "platform/gui/dark_style_win.hpp"
#include "platform/gui/image_list_win.hpp"
#include "platform/gui/window_geometry_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

HWND CreateChild(const wchar_t* windowClass, const std::string& text, DWORD style, const Bounds& b, int height,
                 HWND parent, int id, HFONT font, int (*scale)(int)) {
    const HWND child = CreateWindowExW(0, windowClass, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                       scale(b.left), scale(b.top), scale(b.width), height, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
    if (child) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return child;
}

}  // namespace

void TLabel::CreateNative(HWND parent, int id, HFONT font, int (*scale)(int)) {
    handle = CreateChild(L"STATIC", caption, SS_LEFT | SS_NOPREFIX, bounds, scale(bounds.height), parent, id, font,
                         scale);
    if (!handle) return;
    // The label sizes itself to its text.
    const SIZE size = MeasureText(handle, font, Widen(caption), DT_SINGLELINE | DT_NOPREFIX);
    SetWindowPos(handle, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

TComboBoxEx::TComboBoxEx(const Bounds& bounds, int itemHeight, std::span<const char* const> designItems)
    : TControl(bounds), itemHeight(itemHeight) {
    for (const char* caption : designItems) items.push_back(Item{caption});
}

void TComboBoxEx::CreateNative(HWND parent, int id, HFONT font, int (*scale)(int)) {
    // For a drop-down list the window's height is the closed field and the open list together;
    // FitListToItems takes the list to the items once they are in.
    const int height = scale(bounds.height) + MaxVisibleItems * scale(itemHeight) + scale(2);
    // The extended combo box keeps the item texts and draws the items itself, through an inner
    // combo box that it makes owner-drawn with fixed-height items. It is not told
    // CBS_OWNERDRAWFIXED or CBS_HASSTRINGS: Wine's then leaves every item blank.
    handle = CreateChild(WC_COMBOBOXEXW, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, bounds,
                         height, parent, id, font, scale);
    if (!handle) return;
    if (images) SendMessageW(handle, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images->Handle()));
    // The control's own drawing cuts a long caption mid-letter and keeps the system's colours,
    // which stay light in dark mode: the items are drawn here in either look.
    SetWindowSubclass(handle, ItemDrawingProc, 1, reinterpret_cast<DWORD_PTR>(this));
    // The closed field keeps its designed height; the list's items are ItemHeight high, or the
    // text's height where that is more.
    SendMessageW(handle, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), scale(bounds.height) - scale(6));
    SendMessageW(handle, CB_SETITEMHEIGHT, 0, scale(itemHeight));
    for (int i = 0; i < ItemCount(); ++i) InsertNative(i, items[static_cast<size_t>(i)]);
    SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(itemIndex), 0);
    FitListToItems();
}

void TComboBoxEx::EndUpdate() {
    if (updates > 0 && --updates == 0) FitListToItems();
}

void TComboBoxEx::FitListToItems() {
    const int rows = std::clamp(ItemCount(), 1, MaxVisibleItems);
    if (!handle || updates > 0 || rows == fittedRows) return;
    const HWND inner = reinterpret_cast<HWND>(SendMessageW(handle, CBEM_GETCOMBOCONTROL, 0, 0));
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!inner || !GetComboBoxInfo(inner, &info) || !info.hwndList) return;
    // The extended control makes its inner combo box CBS_NOINTEGRALHEIGHT, so the open list
    // takes the height the combo box was given, blank rows and all. A combo box given more
    // height than its closed field's takes the rest as its list's and keeps its field.
    RECT field{}, listFrame{}, listClient{};
    GetWindowRect(inner, &field);
    GetWindowRect(info.hwndList, &listFrame);
    GetClientRect(info.hwndList, &listClient);
    const int rowHeight = static_cast<int>(SendMessageW(inner, CB_GETITEMHEIGHT, 0, 0));
    const int listBorders = (listFrame.bottom - listFrame.top) - listClient.bottom;
    // One pixel more: Wine's combo box takes one off the list of a CBS_NOINTEGRALHEIGHT one;
    // elsewhere it is a last line too thin to show a row.
    const int listHeight = rows * rowHeight + listBorders + 1;
    SetWindowPos(inner, nullptr, 0, 0, field.right - field.left, (field.bottom - field.top) + listHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    fittedRows = rows;
}

void TComboBoxEx::InsertNative(int index, const Item& item) {
    // The control reads -1 in a picture or indent field as "ask the parent". Here -1 means
    // what the item says: no picture, the item's own picture when selected, no indent.
    std::wstring caption = Widen(item.caption);
    COMBOBOXEXITEMW native{};
    native.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
    native.iItem = index;
    native.pszText = caption.data();
    native.iImage = item.imageIndex < 0 ? I_IMAGENONE : item.imageIndex;
    native.iSelectedImage = item.selectedImageIndex < 0 ? native.iImage : item.selectedImageIndex;
    native.iOverlay = item.overlayImageIndex < 0 ? 0 : item.overlayImageIndex + 1;
    native.iIndent = item.indent < 0 ? 0 : item.indent;
    native.lParam = reinterpret_cast<LPARAM>(item.data);
    SendMessageW(handle, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&native));
}

void TComboBoxEx::ClearItems() {
    items.clear();
    itemIndex = -1;
    if (handle) SendMessageW(handle, CB_RESETCONTENT, 0, 0);
    FitListToItems();
}

void TComboBoxEx::AddItem(const std::string& caption, int16_t imageIndex, int overlayImageIndex,
                          int selectedImageIndex, int indent, void* data) {
    items.push_back(Item{caption, imageIndex, overlayImageIndex, selectedImageIndex, indent, data});
    if (handle) InsertNative(ItemCount() - 1, items.back());
    // Past the most rows the list shows, it scrolls and keeps its height.
    if (ItemCount() <= MaxVisibleItems) FitListToItems();
}

int TComboBoxEx::ItemIndex() const {
    if (!handle) return itemIndex;
    return static_cast<int>(SendMessageW(handle, CB_GETCURSEL, 0, 0));
}

void TComboBoxEx::SetItemIndex(int index) {
    if (index < -1 || index >= ItemCount()) index = -1;
    itemIndex = index;
    // A selection set from code is not reported back as CBN_SELCHANGE.
    if (handle) SendMessageW(handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void TComboBoxEx::Command(WORD notification) {
    if (notification == CBN_SELCHANGE && OnChange) OnChange();
}

LRESULT CALLBACK TComboBoxEx::ItemDrawingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                              DWORD_PTR self) {
    if (message == WM_DRAWITEM) {
        reinterpret_cast<const TComboBoxEx*>(self)->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    }
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, ItemDrawingProc, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

void TComboBoxEx::DrawItem(const DRAWITEMSTRUCT& draw) const {
    const ColourScheme& scheme = ActiveColourScheme();
    const bool selected = draw.itemState & ODS_SELECTED;
    const bool closedField = draw.itemState & ODS_COMBOBOXEDIT;
    const COLORREF background =
        selected ? scheme.highlight : (closedField ? scheme.controlFace : scheme.listBackground);
    const COLORREF text = selected ? scheme.highlightText : (closedField ? scheme.controlText : scheme.listText);

    RECT area = draw.rcItem;
    SetBkColor(draw.hDC, background);
    ExtTextOutW(draw.hDC, 0, 0, ETO_OPAQUE, &area, nullptr, 0, nullptr);
    if (draw.itemID == static_cast<UINT>(-1) || draw.itemID >= items.size()) return;  // nothing selected
    const Item& item = items[draw.itemID];

    // The picture after a small margin, centred; the caption after the picture's width, also
    // where there is no picture, so that all captions line up.
    constexpr int margin = 2;
    int left = area.left + margin;
    if (images) {
        int width = 0, height = 0;
        ImageList_GetIconSize(images->Handle(), &width, &height);
        if (item.imageIndex >= 0) {
            ImageList_Draw(images->Handle(), item.imageIndex, draw.hDC, left,
                           area.top + (area.bottom - area.top - height) / 2, ILD_TRANSPARENT);
        }
        left += width + 2 * margin;
    }
    const std::wstring caption = Widen(item.caption);
    RECT textArea{left, area.top, area.right - margin, area.bottom};
    SetTextColor(draw.hDC, text);
    SetBkMode(draw.hDC, TRANSPARENT);
    DrawTextW(draw.hDC, caption.c_str(), static_cast<int>(caption.size()), &textArea,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
    if ((draw.itemState & ODS_FOCUS) && !(draw.itemState & ODS_NOFOCUSRECT)) DrawFocusRect(draw.hDC, &area);
}
