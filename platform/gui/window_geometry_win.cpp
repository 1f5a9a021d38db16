#include "platform/gui/window_geometry_win.hpp"

POINT ScreenCentreOrigin(int width, int height) {
    return {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
}

SIZE MeasureText(HWND window, HFONT font, std::wstring_view text, UINT format, int width) {
    RECT area{0, 0, width, 0};
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, format | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {area.right - area.left, area.bottom - area.top};
}
