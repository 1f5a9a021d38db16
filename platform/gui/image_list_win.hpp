#pragma once

#include <windows.h>
#include <commctrl.h>

#include "platform/os/unique_handle_win.hpp"

// Pictures of one size, 32 bits per pixel with alpha, drawn at their own size at every DPI.
class TImageList {
public:
    TImageList(int width, int height);

    // Adds the bitmap resources firstId, firstId + 1, ... of the running module, in order.
    // A resource that cannot be loaded gives an empty picture, so later slots keep their index.
    void AddResourceBitmaps(int firstId, int count);

    HIMAGELIST Handle() const { return list.get(); }
    int Count() const { return list ? ImageList_GetImageCount(list.get()) : 0; }

private:
    UniqueHimagelist list;
};
