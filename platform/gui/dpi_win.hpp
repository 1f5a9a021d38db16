#pragma once
// The program is system-DPI aware: every size at 96 DPI is scaled by the screen's DPI, taken
// once. (Per-window DPI calls would tie the program to Windows 10.)

#include <windows.h>

inline int SystemDpi() {
    static const int dpi = [] {
        const HDC screen = GetDC(nullptr);
        const int value = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

inline int ScaleToDpi(int pixelsAt96) { return MulDiv(pixelsAt96, SystemDpi(), 96); }
