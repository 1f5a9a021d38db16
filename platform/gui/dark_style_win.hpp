#pragma once
// The Win32 half of the dark-style layer: reads the system once and, when dark mode is in
// effect, draws every window created afterwards on the calling thread with a colour scheme.
// Its two knobs: the app-mode setting PreferredAppMode and the apply step ApplyDarkStyle.

#include "platform/gui/dark_style.hpp"

// The app mode ApplyDarkStyle asks for (AppModeDefault ... AppModeForceLight). Initially
// AppModeForceLight, under which nothing changes; the program sets AppModeAllowDark.
extern int PreferredAppMode;

// Decides once, from the Windows build, the theme library's dark-mode entry points, the user's
// app mode, high contrast and PreferredAppMode, whether dark mode is in effect; if so, windows
// created afterwards on this thread get a dark title bar, dark control themes and `scheme`'s
// colours. Later calls do nothing. Raises nothing: a failure leaves the standard light look.
void ApplyDarkStyle(const ColourScheme& scheme) noexcept;

// True once ApplyDarkStyle (or StartDarkStyle) has made windows draw dark.
bool DarkStyleActive() noexcept;

// For windows that paint themselves: the scheme in effect while DarkStyleActive(), otherwise
// the system's current standard colours in the same shape (read anew at each call).
const ColourScheme& ActiveColourScheme() noexcept;

// The drawing half of ApplyDarkStyle, without asking the system: windows created afterwards on
// this thread are drawn with `scheme`. Returns false, changing nothing, when it cannot start.
// For ApplyDarkStyle, and for tests on a system that would decide light.
bool StartDarkStyle(const ColourScheme& scheme) noexcept;

// Undoes StartDarkStyle for windows created afterwards; windows already styled keep their look
// until they are destroyed. For tests.
void StopDarkStyle() noexcept;
