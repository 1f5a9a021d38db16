/*
 * Defines the main window's stored description: caption, position and sizes, label and selector
 * bounds, and the picture resource range that TForm1's constructor loads into its image list.
 */
#include "ui/form1_description_win.hpp"

#include "res/picture_ids.h"

namespace {

// Design-time placeholder item, which TForm1::FormCreate drops when it clears the selector.
constexpr const char* designItems[] = {"ItemEx2"};

}  // namespace

// Constant-initialized, so the values are in place before any constructor reads them.
constinit const TForm1Description Form1Description = {
    .form = {.caption = "Tolvane", .left = 410, .top = 250, .clientWidth = 244, .clientHeight = 59},
    .label1 = {8, 6, 94, 15},
    .label1Caption = "OpenXR Runtime:",
    .comboBoxEx1 = {8, 24, 224, 22},
    .comboBoxEx1ItemHeight = 16,
    .comboBoxEx1Items = designItems,
    .imageWidth = 16,
    .imageHeight = 16,
    .firstPictureId = IDB_FAMILY_FIRST,
    .pictureCount = IDB_FAMILY_COUNT,
};
