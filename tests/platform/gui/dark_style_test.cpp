/*
 * Tests two parts of the dark style's pure logic. DarkModeInEffect decides from the Windows build,
 * the app mode, the user's preference, high contrast and entry-point availability.
 * DefaultDarkScheme is measured with WCAG contrast and luminance formulas, so its text stays
 * readable and its surfaces stay dark. No window or system call is involved.
 */
#include "platform/gui/dark_style.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

struct DecisionCase {
    const char* what;
    DarkStyleInputs inputs;  // build, app mode, user prefers dark, high contrast, entry points
    bool dark;
};

// The build threshold is 17763: 17762 and 0 are light. AllowDark follows the user. ForceDark
// ignores the user but still needs the build, the entry points and no high contrast. Default,
// ForceLight, and numbers outside the named modes stay light.
TEST(DarkModeInEffect, FollowsBuildEntryPointsContrastAndAppMode) {
    const DecisionCase cases[] = {
        {"allow dark, user dark, 22H2", {19045, AppModeAllowDark, true, false, true}, true},
        {"allow dark, user dark, 1809 exactly", {17763, AppModeAllowDark, true, false, true}, true},
        {"allow dark, user dark, Windows 11 24H2", {26100, AppModeAllowDark, true, false, true}, true},
        {"allow dark, user light", {19045, AppModeAllowDark, false, false, true}, false},
        {"allow dark, user dark, high contrast", {19045, AppModeAllowDark, true, true, true}, false},
        {"allow dark, user dark, 1803", {17134, AppModeAllowDark, true, false, true}, false},
        {"allow dark, user dark, one build short", {17762, AppModeAllowDark, true, false, true}, false},
        {"allow dark, user dark, build unknown", {0, AppModeAllowDark, true, false, true}, false},
        {"allow dark, user dark, entry points missing", {19045, AppModeAllowDark, true, false, false}, false},
        {"setting left at force light, user dark", {19045, AppModeForceLight, true, false, true}, false},
        {"default mode, user dark", {19045, AppModeDefault, true, false, true}, false},
        {"force dark, user light", {19045, AppModeForceDark, false, false, true}, true},
        {"force dark, high contrast", {19045, AppModeForceDark, false, true, true}, false},
        {"force dark, entry points missing", {19045, AppModeForceDark, true, false, false}, false},
        {"force dark, below the first build", {17134, AppModeForceDark, true, false, true}, false},
        {"mode out of range", {19045, 4, true, false, true}, false},
        {"negative mode", {19045, -1, true, false, true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(DarkModeInEffect(c.inputs), c.dark) << c.what;
}

TEST(DarkModeInEffect, InputsDefaultToLight) {
    // A default-constructed input has build 0 and force light, so it can never come out dark.
    EXPECT_FALSE(DarkModeInEffect(DarkStyleInputs{}));
    EXPECT_EQ(DarkStyleInputs{}.appMode, AppModeForceLight);
}

// WCAG relative luminance of a 0x00BBGGRR colour.
double Luminance(std::uint32_t colour) {
    const auto linear = [](std::uint32_t channel) {
        // Linearises one sRGB channel. At or below 0.04045 the curve is a straight line; above it,
        // a power of 2.4.
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // COLORREF keeps red in the low byte and blue in the third, hence the shifts.
    return 0.2126 * linear(colour & 0xFF) + 0.7152 * linear((colour >> 8) & 0xFF) +
           0.0722 * linear((colour >> 16) & 0xFF);
}

double Contrast(std::uint32_t a, std::uint32_t b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Gives a ratio from 1, for equal colours, to 21, for black on white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(DefaultDarkScheme, IsDarkAndReadable) {
    const ColourScheme& s = DefaultDarkScheme;
    struct Pair {
        const char* what;
        std::uint32_t text, background;
        double least;
    };
    // 4.5 is the usual floor for body text; disabled text and frames only need to be visible.
    const Pair pairs[] = {
        {"label", s.windowText, s.windowBackground, 4.5},
        {"control", s.controlText, s.controlFace, 4.5},
        {"list", s.listText, s.listBackground, 4.5},
        {"selected entry", s.highlightText, s.highlight, 4.5},
        {"disabled text", s.disabledText, s.listBackground, 3.0},
        {"border", s.border, s.windowBackground, 1.5},
    };
    for (const auto& p : pairs) EXPECT_GE(Contrast(p.text, p.background), p.least) << p.what;
    for (const std::uint32_t surface : {s.windowBackground, s.controlFace, s.listBackground}) {
        // Each surface must stay under 0.05 luminance, which counts as dark.
        EXPECT_LT(Luminance(surface), 0.05) << std::hex << surface;
        EXPECT_EQ(surface >> 24, 0u) << "COLORREF's top byte stays clear";
    }
}

}  // namespace
