#include "platform/gui/dark_style.hpp"

namespace {

constexpr std::uint32_t Rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

}  // namespace

// Close to the colours of Windows' own dark Explorer and file dialogs, so the window sits well
// beside its dark title bar and dark menus.
const ColourScheme DefaultDarkScheme = {
    Rgb(0x20, 0x20, 0x20),  // windowBackground
    Rgb(0xF0, 0xF0, 0xF0),  // windowText
    Rgb(0x33, 0x33, 0x33),  // controlFace
    Rgb(0xF0, 0xF0, 0xF0),  // controlText
    Rgb(0x2B, 0x2B, 0x2B),  // listBackground
    Rgb(0xF0, 0xF0, 0xF0),  // listText
    Rgb(0x00, 0x5F, 0xB8),  // highlight
    Rgb(0xFF, 0xFF, 0xFF),  // highlightText
    Rgb(0x8A, 0x8A, 0x8A),  // disabledText
    Rgb(0x5A, 0x5A, 0x5A),  // border
};

bool DarkModeInEffect(const DarkStyleInputs& inputs) {
    // Every build from 1809 on counts as known: the entry points have kept their ordinals on all
    // later releases, Windows 11 included, and should a future build drop one, entryPointsFound
    // turns the look light rather than calling into nothing.
    if (inputs.build < FirstDarkModeBuild || !inputs.entryPointsFound || inputs.highContrast) return false;
    switch (inputs.appMode) {
    case AppModeAllowDark:
        return inputs.userPrefersDark;
    case AppModeForceDark:
        return true;
    default:
        return false;
    }
}
