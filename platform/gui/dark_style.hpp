#pragma once
// The portable half of the dark-style layer: the colour scheme and the decision whether windows
// are drawn dark. The Win32 half, dark_style_win.hpp, reads the system and does the drawing.

#include <cstdint>

// The colours windows are drawn with, each 0x00BBGGRR, the layout of a Win32 COLORREF.
struct ColourScheme {
    std::uint32_t windowBackground;  // window and dialog background, behind labels
    std::uint32_t windowText;        // labels
    std::uint32_t controlFace;       // face of a closed drop-down list
    std::uint32_t controlText;
    std::uint32_t listBackground;    // an open drop-down list, list boxes, edit fields
    std::uint32_t listText;
    std::uint32_t highlight;         // the selected entry of a list
    std::uint32_t highlightText;
    std::uint32_t disabledText;
    std::uint32_t border;            // frames drawn around controls
};

// The layer's built-in dark scheme: near-black surfaces, light text, a blue selection.
extern const ColourScheme DefaultDarkScheme;

// Values of the app-mode setting, as Windows numbers its preferred app modes.
constexpr int AppModeDefault = 0;     // light, whatever the user chose
constexpr int AppModeAllowDark = 1;   // follow the user's Windows app mode
constexpr int AppModeForceDark = 2;   // dark wherever the system can draw it
constexpr int AppModeForceLight = 3;  // light; the setting's initial value

// The first Windows build (10 version 1809) whose theme library can draw desktop programs dark.
constexpr std::uint32_t FirstDarkModeBuild = 17763;

// What the decision looks at, as read from the system once at start-up.
struct DarkStyleInputs {
    std::uint32_t build = 0;        // Windows build number; 0 when unknown
    int appMode = AppModeForceLight;
    bool userPrefersDark = false;   // the user's app mode is dark ("AppsUseLightTheme" is 0)
    bool highContrast = false;      // a high-contrast theme is on
    bool entryPointsFound = false;  // the theme library has every dark-mode entry point
};

// True when windows are to be drawn dark: a build from FirstDarkModeBuild on with all entry
// points found, high contrast off, and the app mode AllowDark with a dark user app mode, or
// ForceDark. Example: {19045, AppModeAllowDark, true, false, true} is dark; the same with
// appMode AppModeForceLight, or with highContrast true, is light.
bool DarkModeInEffect(const DarkStyleInputs& inputs);
