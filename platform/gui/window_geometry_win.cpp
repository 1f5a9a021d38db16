/*
 * Window placement and text measurement with Win32 calls: the centring helpers return top-left
 * corners, and the work area comes from the window's monitor, falling back to the system-wide work
 * area.
 */
#include "platform/gui/window_geometry_win.hpp"

#include <algorithm>

POINT ScreenCentreOrigin(int width, int height) {
    return {(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcWork;
    // Seeded with the whole screen, used when the monitor's information cannot be had.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

POINT CentreOrigin(const RECT& area, int width, int height) {
    const auto centred = [](LONG low, LONG high, int size) {
        // For example, low 0, high 1000, size 1200 gives -100, raised to 0.
        return std::max<LONG>(low, low + (high - low - size) / 2);
    };
    return {centred(area.left, area.right, width), centred(area.top, area.bottom, height)};
}

SIZE MeasureText(HWND window, HFONT font, std::wstring_view text, UINT format, int width) {
    RECT area{0, 0, width, 0};
    const HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.data(), static_cast<int>(text.size()), &area, format | DT_CALCRECT);
    // The old object goes back into the shared device context before it is released.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return {area.right - area.left, area.bottom - area.top};
}
