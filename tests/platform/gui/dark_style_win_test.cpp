// The dark-style layer on the real system: under Wine the theme library lacks the dark-mode
// entry points, so the apply step must leave the standard look; the drawing half, started
// directly, must answer windows created afterwards with the scheme's colours.

#include "platform/gui/dark_style_win.hpp"
#include "platform/os/unique_handle_win.hpp"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

// Per-user theme settings; the constructor creates the key if it is missing.
const wchar_t* const PersonalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets the user's "AppsUseLightTheme" for the test's life and puts back what was there.
class AppsUseLightTheme {
public:
    explicit AppsUseLightTheme(DWORD value) {
        // If creation fails, key stays empty, both registry calls fail, and Written() reports
        // false.
        RegCreateKeyExW(HKEY_CURRENT_USER, PersonalizeKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, key.put(), nullptr);
        DWORD old = 0, size = sizeof old, type = 0;
        // A previous value is only kept when it is a DWORD; otherwise the destructor deletes the
        // value.
        if (RegQueryValueExW(key.get(), L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&old),
                             &size) == ERROR_SUCCESS && type == REG_DWORD) {
            previous = old;
        }
        written = RegSetValueExW(key.get(), L"AppsUseLightTheme", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
    }
    ~AppsUseLightTheme() {
        if (previous) {
            RegSetValueExW(key.get(), L"AppsUseLightTheme", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&*previous), sizeof *previous);
        } else {
            RegDeleteValueW(key.get(), L"AppsUseLightTheme");
        }
    }
    bool Written() const { return written; }

private:
    UniqueHkey key;
    std::optional<DWORD> previous;
    bool written = false;
};

// Loads only from System32. All five ordinals must resolve for the library to count as having the
// dark entry points.
bool ThemeLibraryHasDarkEntryPoints() {
    const HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!uxtheme) return false;
    for (const WORD ordinal : {104, 132, 133, 135, 136}) {
        if (!GetProcAddress(uxtheme, MAKEINTRESOURCEA(ordinal))) return false;
    }
    return true;
}

// A plain top-level window with a label and a drop-down list: the kinds the main window has.
struct TestWindow {
    UniqueHwnd frame;
    HWND label = nullptr;
    HWND combo = nullptr;
};

const wchar_t* FrameClass() {
    // Registered once through a function-local static. On failure, nullptr is returned as the
    // class, so window creation fails and the test's ASSERT stops it.
    static const ATOM atom = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        // COLOR_WINDOW + 1 as a brush means the system window colour, which light erasing is
        // compared against.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = L"TolvaneDarkStyleTestFrame";
        return RegisterClassExW(&wc);
    }();
    return atom ? L"TolvaneDarkStyleTestFrame" : nullptr;
}

TestWindow CreateTestWindow() {
    TestWindow w;
    // The frame has no WS_VISIBLE; the children are made only if the frame exists.
    w.frame.reset(CreateWindowExW(0, FrameClass(), L"Tolvane", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                                  100, 100, 260, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    if (!w.frame) return w;
    w.label = CreateWindowExW(0, WC_STATICW, L"OpenXR Runtime:", WS_CHILD | WS_VISIBLE, 8, 6, 94, 15,
                              w.frame.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    w.combo = CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 8,
                              24, 224, 200, w.frame.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    return w;
}

struct ColourAnswer {
    std::uint32_t brush = 0xFFFFFFFF;  // the colour of the brush answered; all bits set: none
    std::uint32_t text = 0;
    std::uint32_t back = 0;
};

// The brush colour is filled in only when the result is a handle GetObjectW describes in full.
// Text and background colours are read from the DC after the procedure ran, so they show what it
// set.
ColourAnswer AnswerOf(LRESULT result, HDC dc) {
    ColourAnswer answer;
    LOGBRUSH brush{};
    if (result && GetObjectW(reinterpret_cast<HBRUSH>(result), sizeof brush, &brush) == sizeof brush) {
        answer.brush = brush.lbColor;
    }
    answer.text = GetTextColor(dc);
    answer.back = GetBkColor(dc);
    return answer;
}

// What `procedure` (the window's own, or the standard one) answers for `parent` to a
// WM_CTLCOLOR* message about `child`, sent as a control sends it.
ColourAnswer Ask(HWND parent, UINT message, HWND child, decltype(&SendMessageW) procedure = SendMessageW) {
    // A memory DC stands in for the control's own DC and is deleted after the answer is read.
    HDC dc = CreateCompatibleDC(nullptr);
    const LRESULT result = procedure(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(child));
    const ColourAnswer answer = AnswerOf(result, dc);
    DeleteDC(dc);
    return answer;
}

// What the standard window procedure answers to the same message.
ColourAnswer AskDefault(HWND parent, UINT message, HWND child) { return Ask(parent, message, child, DefWindowProcW); }

// The colour WM_ERASEBKGND leaves in the window's client area.
std::uint32_t ErasedColour(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    // A negative height makes the DIB top-down. Blacking it out first means an erase that paints
    // nothing reads as black, not as some leftover colour.
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const UniqueHbitmap canvas(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // All bits set cannot be a COLORREF from GetPixel on success, so a failed canvas never matches
    // an expected colour.
    if (!canvas) return 0xFFFFFFFF;
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, canvas.get());
    PatBlt(dc, 0, 0, client.right, client.bottom, BLACKNESS);
    SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    // Only the centre pixel is sampled.
    const COLORREF pixel = GetPixel(dc, client.right / 2, client.bottom / 2);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return pixel;
}

void ExpectSameAnswer(const ColourAnswer& actual, const ColourAnswer& expected, const char* what) {
    EXPECT_EQ(actual.brush, expected.brush) << what << ": brush";
    EXPECT_EQ(actual.text, expected.text) << what << ": text";
    EXPECT_EQ(actual.back, expected.back) << what << ": background";
}

// Runs first: PreferredAppMode still holds its initial value and nothing has been decided.
TEST(DarkStyle, StaysLightWithoutTheThemeLibrarysDarkEntryPoints) {
    if (ThemeLibraryHasDarkEntryPoints()) {
        GTEST_SKIP() << "this theme library has the dark-mode entry points; the light path under test "
                        "is the one of a system without them";
    }
    // This test relies on running first, before any test changes the global PreferredAppMode.
    EXPECT_EQ(PreferredAppMode, AppModeForceLight);
    const AppsUseLightTheme userDark(0);
    ASSERT_TRUE(userDark.Written());

    // The app allows dark and the user prefers dark. Only the missing entry points remain, and
    // they alone must keep the style inactive.
    PreferredAppMode = AppModeAllowDark;
    ApplyDarkStyle(DefaultDarkScheme);
    EXPECT_FALSE(DarkStyleActive());
    // With the style inactive, the active scheme falls back to the system's window colour.
    EXPECT_EQ(ActiveColourScheme().listBackground, GetSysColor(COLOR_WINDOW));

    const TestWindow w = CreateTestWindow();
    ASSERT_TRUE(w.frame);
    ASSERT_NE(w.label, nullptr);
    ASSERT_NE(w.combo, nullptr);
    EXPECT_EQ(ErasedColour(w.frame.get()), GetSysColor(COLOR_WINDOW)) << "the class's own background";
    const struct {
        const char* what;
        UINT message;
        HWND child;
    } questions[] = {
        {"label", WM_CTLCOLORSTATIC, w.label},
        {"drop-down list", WM_CTLCOLORLISTBOX, w.combo},
        {"edit field", WM_CTLCOLOREDIT, w.combo},
    };
    for (const auto& q : questions) {
        // Each answer must equal DefWindowProcW's, so nothing was hooked into the class's
        // procedure.
        const ColourAnswer standard = AskDefault(w.frame.get(), q.message, q.child);
        ExpectSameAnswer(Ask(w.frame.get(), q.message, q.child), standard, q.what);
    }
}

// The drawing half on its own, as it runs where the system decides dark.
TEST(DarkStyle, DrawsWindowsCreatedAfterItsStartWithTheScheme) {
    struct Stop {
        // Stops the style even when an ASSERT returns early; on the normal path it runs after the
        // explicit stop at the end.
        ~Stop() { StopDarkStyle(); }
    } stop;
    // Made before the start, so it must keep the standard look later.
    const TestWindow before = CreateTestWindow();
    ASSERT_TRUE(before.frame);

    const ColourScheme& s = DefaultDarkScheme;
    ASSERT_TRUE(StartDarkStyle(s));
    EXPECT_TRUE(DarkStyleActive());
    EXPECT_EQ(ActiveColourScheme().windowBackground, s.windowBackground);
    EXPECT_EQ(ActiveColourScheme().highlight, s.highlight);

    const TestWindow w = CreateTestWindow();
    ASSERT_TRUE(w.frame);
    EXPECT_EQ(ErasedColour(w.frame.get()), s.windowBackground);
    const struct {
        const char* what;
        UINT message;
        HWND child;
        ColourAnswer expected;
    } questions[] = {
        {"label", WM_CTLCOLORSTATIC, w.label, {s.windowBackground, s.windowText, s.windowBackground}},
        {"drop-down list", WM_CTLCOLORLISTBOX, w.combo, {s.listBackground, s.listText, s.listBackground}},
        {"edit field", WM_CTLCOLOREDIT, w.combo, {s.listBackground, s.listText, s.listBackground}},
        {"dialog", WM_CTLCOLORDLG, w.frame.get(), {s.windowBackground, s.windowText, s.windowBackground}},
    };
    for (const auto& q : questions) {
        ExpectSameAnswer(Ask(w.frame.get(), q.message, q.child), q.expected, q.what);
    }

    // A window made before the start keeps the standard look.
    EXPECT_EQ(ErasedColour(before.frame.get()), GetSysColor(COLOR_WINDOW));
    // The label made before the start must still get DefWindowProcW's answer.
    ExpectSameAnswer(Ask(before.frame.get(), WM_CTLCOLORSTATIC, before.label),
                     AskDefault(before.frame.get(), WM_CTLCOLORSTATIC, before.label), "label made before");

    StopDarkStyle();
    EXPECT_FALSE(DarkStyleActive());
    // After the stop, a new window is erased with the class's own system colour again.
    const TestWindow after = CreateTestWindow();
    ASSERT_TRUE(after.frame);
    EXPECT_EQ(ErasedColour(after.frame.get()), GetSysColor(COLOR_WINDOW));
}

}  // namespace
