#pragma once
// The stored description of the main window: every property it sets, at 96 DPI. Everything
// else keeps the widgets' defaults.

#include <span>

#include "platform/gui/controls_win.hpp"
#include "platform/gui/form_win.hpp"

struct TForm1Description {
    FormProperties form;
    Bounds label1;
    const char* label1Caption;
    Bounds comboBoxEx1;
    int comboBoxEx1ItemHeight;
    std::span<const char* const> comboBoxEx1Items;  // design-time placeholders
    int imageWidth, imageHeight;
    int firstPictureId, pictureCount;
};

extern constinit const TForm1Description Form1Description;
