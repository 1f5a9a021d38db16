#include "platform/gui/dark_style_win.hpp"

#include "platform/os/unique_handle_win.hpp"

#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <utility>

int PreferredAppMode = AppModeForceLight;

namespace {

using UniqueHhook = UniqueAny<NullHandleTraits<HHOOK, UnhookWindowsHookEx>>;

// Undocumented uxtheme entry points, exported by ordinal only. Ordinal 135 is
// AllowDarkModeForApp(bool) on 1809 and SetPreferredAppMode(mode) from 1903 (18362) on.
using RefreshImmersiveColorPolicyStateFn = void(WINAPI*)();
using ShouldAppsUseDarkModeFn = bool(WINAPI*)();
using AllowDarkModeForWindowFn = bool(WINAPI*)(HWND, bool);
using AllowDarkModeForAppFn = bool(WINAPI*)(bool);
using SetPreferredAppModeFn = int(WINAPI*)(int);
using FlushMenuThemesFn = void(WINAPI*)();
// Taken from their libraries only when dark mode starts: a light start never loads dwmapi.
using SetWindowThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
using DwmSetWindowAttributeFn = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);

constexpr std::uint32_t FirstPreferredAppModeBuild = 18362;

// dwmapi.h does not name it. Builds before 20H1 (18985) used the number one lower.
constexpr DWORD ImmersiveDarkModeAttribute = 20;
constexpr DWORD ImmersiveDarkModeAttributeBefore20H1 = 19;
constexpr std::uint32_t FirstImmersiveDarkModeAttributeBuild = 18985;

constexpr UINT_PTR SubclassId = 0x70D4;

// How a subclassed window is drawn, kept in the subclass's reference data.
enum WindowKind : DWORD_PTR { Frame, Control };

template <typename Function>
Function As(FARPROC procedure) {
    // By way of void(*)() so that GCC accepts the change of signature without a warning.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(procedure));
}

struct EntryPoints {
    RefreshImmersiveColorPolicyStateFn refreshImmersiveColorPolicyState = nullptr;
    ShouldAppsUseDarkModeFn shouldAppsUseDarkMode = nullptr;
    AllowDarkModeForWindowFn allowDarkModeForWindow = nullptr;
    FARPROC appModeEntry = nullptr;  // AllowDarkModeForApp or SetPreferredAppMode, by build
    FlushMenuThemesFn flushMenuThemes = nullptr;

    bool AllFound() const {
        return refreshImmersiveColorPolicyState && shouldAppsUseDarkMode && allowDarkModeForWindow &&
               appModeEntry && flushMenuThemes;
    }
};

struct DarkStyleState {
    bool decided = false;
    bool active = false;
    ColourScheme scheme{};
    std::uint32_t build = 0;
    AllowDarkModeForWindowFn allowDarkModeForWindow = nullptr;
    SetWindowThemeFn setWindowTheme = nullptr;
    DwmSetWindowAttributeFn dwmSetWindowAttribute = nullptr;
    UniqueHbrush windowBrush;
    UniqueHbrush listBrush;
    UniqueHhook hook;
};

DarkStyleState& State() {
    static DarkStyleState state;
    return state;
}

std::uint32_t WindowsBuild() {
    // GetVersionEx reports what the manifest claims to support; RtlGetVersion the real system.
    using RtlGetVersionFn = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll) return 0;
    const auto rtlGetVersion = As<RtlGetVersionFn>(GetProcAddress(ntdll, "RtlGetVersion"));
    if (!rtlGetVersion) return 0;
    RTL_OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (rtlGetVersion(&version) != 0) return 0;
    return version.dwBuildNumber;
}

// Loaded for good: the functions found in it are called for the rest of the process.
HMODULE SystemLibrary(const wchar_t* name) {
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

EntryPoints FindEntryPoints() {
    EntryPoints entries;
    const HMODULE uxtheme = SystemLibrary(L"uxtheme.dll");
    if (!uxtheme) return entries;
    const auto ordinal = [uxtheme](WORD number) { return GetProcAddress(uxtheme, MAKEINTRESOURCEA(number)); };
    entries.refreshImmersiveColorPolicyState = As<RefreshImmersiveColorPolicyStateFn>(ordinal(104));
    entries.shouldAppsUseDarkMode = As<ShouldAppsUseDarkModeFn>(ordinal(132));
    entries.allowDarkModeForWindow = As<AllowDarkModeForWindowFn>(ordinal(133));
    entries.appModeEntry = ordinal(135);
    entries.flushMenuThemes = As<FlushMenuThemesFn>(ordinal(136));
    return entries;
}

bool UserPrefersDark() {
    DWORD value = 1;
    DWORD size = sizeof value;
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER,
                                        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                                        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    // No value means the user never left the light default.
    return status == ERROR_SUCCESS && value == 0;
}

bool HighContrastOn() {
    HIGHCONTRASTW highContrast{};
    highContrast.cbSize = sizeof highContrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof highContrast, &highContrast, 0) &&
           (highContrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

bool ClassIs(const wchar_t* className, const wchar_t* name) {
    return CompareStringOrdinal(className, -1, name, -1, TRUE) == CSTR_EQUAL;
}

bool ClassIsAnyOf(const wchar_t* className, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) {
        if (ClassIs(className, name)) return true;
    }
    return false;
}

// The dark visual-style class for a control class, or nullptr for windows given none.
const wchar_t* DarkThemeFor(const wchar_t* className) {
    // The closed combo box is drawn dark only by the file dialog's style; Explorer's has none.
    if (ClassIsAnyOf(className, {WC_COMBOBOXW, WC_COMBOBOXEXW})) return L"DarkMode_CFD";
    if (ClassIsAnyOf(className, {L"ComboLBox", WC_LISTBOXW, WC_SCROLLBARW, WC_BUTTONW, WC_EDITW,
                                 WC_LISTVIEWW, WC_TREEVIEWW})) {
        return L"DarkMode_Explorer";
    }
    return nullptr;
}

void StyleCreatedWindow(HWND window, WindowKind kind) {
    const DarkStyleState& state = State();
    wchar_t className[64] = {};
    GetClassNameW(window, className, static_cast<int>(std::size(className)));
    if (state.allowDarkModeForWindow) state.allowDarkModeForWindow(window, true);
    if (const wchar_t* theme = DarkThemeFor(className)) {
        if (state.setWindowTheme) state.setWindowTheme(window, theme, nullptr);
        return;
    }
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    if (kind == Frame && !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION) {
        const BOOL dark = TRUE;
        const DWORD attribute = state.build >= FirstImmersiveDarkModeAttributeBuild
                                    ? ImmersiveDarkModeAttribute
                                    : ImmersiveDarkModeAttributeBefore20H1;
        if (state.dwmSetWindowAttribute) state.dwmSetWindowAttribute(window, attribute, &dark, sizeof dark);
    }
}

LRESULT AnswerColour(HDC dc, std::uint32_t text, std::uint32_t background, HBRUSH brush) {
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    return reinterpret_cast<LRESULT>(brush);
}

LRESULT CALLBACK DarkSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR kind) {
    const DarkStyleState& state = State();
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, DarkSubclassProc, SubclassId);
        return DefSubclassProc(window, message, wParam, lParam);
    }
    // After StopDarkStyle the brushes are gone: windows still subclassed draw as standard.
    if (!state.active) return DefSubclassProc(window, message, wParam, lParam);

    const auto dc = reinterpret_cast<HDC>(wParam);
    const ColourScheme& colours = state.scheme;
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (result != -1) StyleCreatedWindow(window, static_cast<WindowKind>(kind));
        return result;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        return AnswerColour(dc, colours.windowText, colours.windowBackground, state.windowBrush.get());
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return AnswerColour(dc, colours.listText, colours.listBackground, state.listBrush.get());
    case WM_ERASEBKGND:
        if (kind == Frame) {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(dc, &client, state.windowBrush.get());
            return 1;
        }
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK CreationHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto window = reinterpret_cast<HWND>(wParam);
        wchar_t className[64] = {};
        GetClassNameW(window, className, static_cast<int>(std::size(className)));
        // Menus, tooltips and input-method windows draw themselves; a background of ours would
        // only cover what they paint.
        const bool leftAlone =
            ClassIsAnyOf(className, {L"#32768", TOOLTIPS_CLASSW, L"IME", L"MSCTFIME UI"});
        if (!leftAlone) {
            const bool control = DarkThemeFor(className) != nullptr || ClassIs(className, WC_STATICW);
            SetWindowSubclass(window, DarkSubclassProc, SubclassId, control ? Control : Frame);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

UniqueHbrush SolidBrush(std::uint32_t colour) {
    return UniqueHbrush(CreateSolidBrush(colour));
}

}  // namespace

bool StartDarkStyle(const ColourScheme& scheme) noexcept {
    try {
        DarkStyleState& state = State();
        if (state.active) return true;
        UniqueHbrush window = SolidBrush(scheme.windowBackground);
        UniqueHbrush list = SolidBrush(scheme.listBackground);
        if (!window || !list) return false;
        UniqueHhook hook(SetWindowsHookExW(WH_CBT, CreationHook, nullptr, GetCurrentThreadId()));
        if (!hook) return false;
        if (state.build == 0) state.build = WindowsBuild();
        if (const HMODULE uxtheme = SystemLibrary(L"uxtheme.dll"))
            state.setWindowTheme = As<SetWindowThemeFn>(GetProcAddress(uxtheme, "SetWindowTheme"));
        if (const HMODULE dwmapi = SystemLibrary(L"dwmapi.dll"))
            state.dwmSetWindowAttribute = As<DwmSetWindowAttributeFn>(GetProcAddress(dwmapi, "DwmSetWindowAttribute"));
        state.scheme = scheme;
        state.windowBrush = std::move(window);
        state.listBrush = std::move(list);
        state.hook = std::move(hook);
        state.active = true;
        return true;
    } catch (...) {
        return false;
    }
}

void StopDarkStyle() noexcept {
    DarkStyleState& state = State();
    state.active = false;
    state.hook.reset();
    state.windowBrush.reset();
    state.listBrush.reset();
}

void ApplyDarkStyle(const ColourScheme& scheme) noexcept {
    try {
        DarkStyleState& state = State();
        if (state.decided) return;
        state.decided = true;

        state.build = WindowsBuild();
        DarkStyleInputs inputs;
        inputs.build = state.build;
        inputs.appMode = PreferredAppMode;
        inputs.userPrefersDark = UserPrefersDark();
        inputs.highContrast = HighContrastOn();
        // Looking the entry points up loads the theme library, which only the dark path needs:
        // the other inputs decide first, as they would if every entry point were there.
        inputs.entryPointsFound = true;
        if (!DarkModeInEffect(inputs)) return;
        const EntryPoints entries = FindEntryPoints();
        inputs.entryPointsFound = entries.AllFound();
        if (!DarkModeInEffect(inputs)) return;

        state.allowDarkModeForWindow = entries.allowDarkModeForWindow;
        if (!StartDarkStyle(scheme)) return;
        // The app's mode has to be known to the theme library before the first window, and the
        // colour policy refreshed, for the window menus and scroll bars to come up dark.
        if (state.build < FirstPreferredAppModeBuild) {
            As<AllowDarkModeForAppFn>(entries.appModeEntry)(true);
        } else {
            As<SetPreferredAppModeFn>(entries.appModeEntry)(PreferredAppMode);
        }
        entries.refreshImmersiveColorPolicyState();
        entries.flushMenuThemes();
    } catch (...) {
        // Any failure leaves the standard look, as if dark mode were not in effect.
    }
}

bool DarkStyleActive() noexcept {
    return State().active;
}

const ColourScheme& ActiveColourScheme() noexcept {
    const DarkStyleState& state = State();
    if (state.active) return state.scheme;
    static ColourScheme standard{};
    // The system draws the closed field of a drop-down list in the window's colours, as its list.
    standard = {
        GetSysColor(COLOR_BTNFACE),   GetSysColor(COLOR_BTNTEXT),       GetSysColor(COLOR_WINDOW),
        GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW),       GetSysColor(COLOR_WINDOWTEXT),
        GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_GRAYTEXT),
        GetSysColor(COLOR_BTNSHADOW),
    };
    return standard;
}
