/*
 * Wraps an image list of 32-bit pictures and fills it from consecutive bitmap resources of the
 * running module, one slot per id.
 */
#include "platform/gui/image_list_win.hpp"

#include <vector>

TImageList::TImageList(int width, int height)
    : list(ImageList_Create(width, height, ILC_COLOR32, 8, 0)) {}

void TImageList::AddResourceBitmaps(int firstId, int count) {
    const HINSTANCE module = GetModuleHandleW(nullptr);
    int cx = 0, cy = 0;
    // The list's own picture size is read once; a missing resource gets a blank picture of that
    // size.
    ImageList_GetIconSize(list.get(), &cx, &cy);
    for (int id = firstId; id < firstId + count; ++id) {
        // A DIB section keeps the alpha channel that a device-dependent bitmap would lose.
        UniqueHbitmap bitmap(static_cast<HBITMAP>(
            LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        if (!bitmap) {
            BITMAPINFO info{};
            // A negative height makes the blank DIB top-down; it still takes a slot, so later
            // pictures keep their index.
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), cx, -cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            void* bits = nullptr;
            bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        }
        ImageList_Add(list.get(), bitmap.get(), nullptr);
    }
}
