#pragma once
// Where windows stand and how much room their text takes, for the forms, controls and dialogs.

#include <windows.h>

#include <string_view>

// The top-left corner that puts a window of this outer size in the middle of the screen.
POINT ScreenCentreOrigin(int width, int height);

// The work area (the screen without the task bar) of the monitor that shows most of `window`,
// or of the nearest one.
RECT WorkAreaOf(HWND window);

// The top-left corner that puts a window of this outer size in the middle of `area`; a window
// larger than the area keeps its top-left corner inside it.
POINT CentreOrigin(const RECT& area, int width, int height);

// The room `text` takes in `font` when drawn with DrawTextW's `format` (DT_SINGLELINE, or
// DT_WORDBREAK within `width` pixels); DT_CALCRECT is added here. Measured on `window`'s
// device context.
SIZE MeasureText(HWND window, HFONT font, std::wstring_view text, UINT format, int width = 0);
