#pragma once
// The controls a form is made of. Each is described by plain data at 96 DPI, and its native
// window is created with the form's.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/os/unique_handle_win.hpp"

class TImageList;

struct Bounds {
    int left = 0, top = 0, width = 0, height = 0;
};

class TControl {
public:
    explicit TControl(const Bounds& bounds) : bounds(bounds) {}
    virtual ~TControl() = default;
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle; }

    // Creates the native control inside `parent`; `scale` turns 96-DPI pixels into the screen's.
    virtual void CreateNative(HWND parent, int id, HFONT font, int (*scale)(int)) = 0;
    // A WM_COMMAND notification from the native control.
    virtual void Command(WORD /*notification*/) {}

protected:
    HWND handle = nullptr;  // destroyed with its parent window
    Bounds bounds;
};

class TLabel : public TControl {
public:
    TLabel(const Bounds& bounds, std::string caption) : TControl(bounds), caption(std::move(caption)) {}
    void CreateNative(HWND parent, int id, HFONT font, int (*scale)(int)) override;

private:
    std::string caption;
};

// A non-editable drop-down list whose items carry a picture from an image list and a caption.
// Captions too long for the control end in an ellipsis, in the colours of the current look. The
// open list is as high as its items, up to MaxVisibleItems rows, and scrolls beyond.
class TComboBoxEx : public TControl {
public:
    static constexpr int MaxVisibleItems = 8;

    // What -1 means in an item's picture fields and its indent.
    static constexpr int16_t NoPicture = -1;
    static constexpr int NoOverlay = -1;
    static constexpr int OwnPictureWhenSelected = -1;
    static constexpr int NoIndent = -1;

    struct Item {
        std::string caption;
        int16_t imageIndex = NoPicture;
        int overlayImageIndex = NoOverlay;
        int selectedImageIndex = OwnPictureWhenSelected;
        int indent = NoIndent;
        void* data = nullptr;
    };

    TComboBoxEx(const Bounds& bounds, int itemHeight, std::span<const char* const> designItems);
    void CreateNative(HWND parent, int id, HFONT font, int (*scale)(int)) override;
    void Command(WORD notification) override;

    void SetImages(const TImageList* images) { this->images = images; }

    void ClearItems();
    // Appends an item at the end of the list; its position is its index.
    void AddItem(const std::string& caption, int16_t imageIndex, int overlayImageIndex, int selectedImageIndex,
                 int indent, void* data);
    int ItemCount() const { return static_cast<int>(items.size()); }
    // Items added or cleared between the two fit the open list to them once, at EndUpdate:
    // fitting resizes the control, which costs more than inserting an item.
    void BeginUpdate() { ++updates; }
    void EndUpdate();

    // The selected item's index, or -1 when none is.
    int ItemIndex() const;
    // Selects an item (or none with -1) without raising OnChange.
    void SetItemIndex(int index);

    // Raised for every change of the selection the user makes, after it is in effect.
    std::function<void()> OnChange;

private:
    void InsertNative(int index, const Item& item);
    void DrawItem(const DRAWITEMSTRUCT& draw) const;
    void FitListToItems();
    static LRESULT CALLBACK ItemDrawingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                            DWORD_PTR self);

    int itemHeight;
    std::vector<Item> items;
    int itemIndex = -1;
    int updates = 0;
    int fittedRows = 0;  // the rows the open list was last fitted to
    const TImageList* images = nullptr;
};
