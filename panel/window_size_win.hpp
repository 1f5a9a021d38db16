#pragma once
// The one thing the panel remembers: its window's client size at 96 DPI, under
// HKCU\Software\Tolvane ("PanelWidth", "PanelHeight"). A missing or odd value gives the default.

#include <windows.h>

SIZE RememberedWindowSize(SIZE fallback, SIZE minimum);
void RememberWindowSize(SIZE size);
