#include "ui/appearance_win.hpp"

#include "platform/gui/dark_style_win.hpp"

void ApplyAppearance() noexcept {
    try {
        PreferredAppMode = AppModeAllowDark;
        ApplyDarkStyle(DefaultDarkScheme);
    } catch (...) {
        // The look is a nicety; start-up goes on in the light one.
    }
}
