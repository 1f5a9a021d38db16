// The main window built in this process on a scratch registry, checked through its native
// controls as Windows sees them.

#include "ui/form1_win.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <commctrl.h>

#include "catalogue/runtimes/list.hpp"
#include "platform/gui/dark_style_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"

namespace {

constexpr char openXrKey[] = "Software\\Khronos\\OpenXR\\1";
constexpr char availableKey[] = "Software\\Khronos\\OpenXR\\1\\AvailableRuntimes";

struct NativeItem {
    std::string caption;
    int image, selectedImage, indent;
};

NativeItem ReadItem(HWND combo, int index) {
    wchar_t text[256] = {};
    COMBOBOXEXITEMW item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(combo, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return {Narrow(text), item.iImage, item.iSelectedImage, item.iIndent};
}

FILETIME LastWrite(const std::string& path) {
    HKEY key = nullptr;
    FILETIME time{};
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, Widen(path).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &time);
        RegCloseKey(key);
    }
    return time;
}

class Form1Test : public ::testing::Test {
protected:
    // Registers one runtime per name; the names listed in `active` match "ActiveRuntime",
    // each registered under a name that differs only in letter case and blanks from it.
    void Register(const std::vector<std::string>& names, const std::vector<std::string>& activeNames = {}) {
        for (const auto& name : names) {
            std::string manifest = WriteRuntime(dir, "rt/" + name, name);
            registry.SetDword(availableKey, manifest, 0);
            manifests.push_back(manifest);
        }
        for (const auto& name : activeNames) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (names[i] == name) registry.SetString(openXrKey, "ActiveRuntime", manifests[i]);
            }
        }
    }

    TForm1& Create() {
        form = std::make_unique<TForm1>();
        form->DoCreate();
        return *form;
    }

    HWND Combo() { return form->ComboBoxEx1.Handle(); }

    TempDir dir;
    ScratchRegistry registry;
    std::vector<std::string> manifests;
    std::unique_ptr<TForm1> form;
};

TEST_F(Form1Test, ListsEveryRuntimeWithItsFamilyPicture) {
    Register({"Oculus", "SteamVR", "Monado", "Windows Mixed Reality"});
    Create();

    const HWND combo = Combo();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);  // the design-time item is gone
    // The registry enumerates in its own order; the selector follows RuntimeList exactly.
    for (int i = 0; i < 4; ++i) {
        const NativeItem item = ReadItem(combo, i);
        const TOXR_Item& runtime = RuntimeList[static_cast<size_t>(i)];
        EXPECT_EQ(item.caption, runtime.Name);
        // No family means no picture, not "ask the parent" (which -1 would mean to the control).
        const int expectedImage = runtime.IconIndex < 0 ? I_IMAGENONE : runtime.IconIndex;
        EXPECT_EQ(item.image, expectedImage) << runtime.Name;
        EXPECT_EQ(item.selectedImage, expectedImage) << runtime.Name;
        EXPECT_EQ(item.indent, 0);
    }
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);  // nothing active, nothing selected
}

TEST_F(Form1Test, SelectsTheActiveEntryWithoutWritingTheRegistry) {
    Register({"Alpha", "Bravo", "Charlie"}, {"Bravo"});
    const FILETIME before = LastWrite(openXrKey);
    Create();
    ASSERT_EQ(RuntimeList.size(), 3u);
    const int active = static_cast<int>(std::find_if(RuntimeList.begin(), RuntimeList.end(),
                                                     [](const TOXR_Item& r) { return r.Active; }) -
                                        RuntimeList.begin());
    EXPECT_EQ(SendMessageW(Combo(), CB_GETCURSEL, 0, 0), active);
    EXPECT_EQ(form->ComboBoxEx1.ItemIndex(), active);
    const FILETIME after = LastWrite(openXrKey);
    EXPECT_EQ(CompareFileTime(&before, &after), 0);
}

TEST_F(Form1Test, KeepsTheLastOfSeveralActiveEntriesSelected) {
    // Two registered names that differ only in blanks trim to the same path: both are active.
    const std::string manifest = WriteRuntime(dir, "rt/dup", "Dup");
    registry.SetDword(availableKey, manifest, 0);
    registry.SetDword(availableKey, manifest + " ", 0);
    registry.SetDword(availableKey, WriteRuntime(dir, "rt/other", "Other"), 0);
    registry.SetString(openXrKey, "ActiveRuntime", manifest);
    Create();
    ASSERT_EQ(RuntimeList.size(), 3u);
    int lastActive = -1;
    for (size_t i = 0; i < RuntimeList.size(); ++i) {
        if (RuntimeList[i].Active) lastActive = static_cast<int>(i);
    }
    ASSERT_NE(lastActive, -1);
    EXPECT_EQ(SendMessageW(Combo(), CB_GETCURSEL, 0, 0), lastActive);
}

TEST_F(Form1Test, AUserSelectionWritesThatEntrysManifestPath) {
    Register({"Alpha", "Bravo", "Charlie"}, {"Alpha"});
    Create();
    const HWND combo = Combo();
    // As Windows reports a pick: the selection changes, then the parent hears CBN_SELCHANGE.
    for (int pick : {2, 0, 1}) {
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(pick), 0);
        SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        const auto value = registry.Read(openXrKey, "ActiveRuntime");
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_EXPAND_SZ));
        EXPECT_EQ(value->bytes, Utf16Bytes(RuntimeList[static_cast<size_t>(pick)].ManifestPath));
    }
}

TEST_F(Form1Test, ShowsControlCharactersOfANameAsReplacementCharacters) {
    dir.Write("rt/odd.dll", "");
    const std::string manifest = dir.Write(
        "rt/odd.json",
        R"({"runtime": {"name": "Fake\r\n1 : Spoofed\u001b[31m\u0000hidden\u007f", "library_path": "odd.dll"}})");
    registry.SetDword(availableKey, manifest, 0);
    Create();
    ASSERT_EQ(RuntimeList.size(), 1u);
    EXPECT_EQ(RuntimeList[0].Name, std::string("Fake\r\n1 : Spoofed\x1b[31m\0hidden\x7f", 30));  // kept as read
    EXPECT_EQ(ReadItem(Combo(), 0).caption, "Fake\uFFFD\uFFFD1 : Spoofed\uFFFD[31m\uFFFDhidden\uFFFD");
}

TEST_F(Form1Test, AnEntryNamedWithALoneSurrogateIsWrittenBackUnitForUnit) {
    // Windows resolves ".." in the text of a path, so a folder named with a lone surrogate can
    // stand in a registered path that still names the manifest.
    dir.Write("rt/runtime.dll", "");
    dir.Write("rt/manifest.json", R"({"runtime": {"name": "", "library_path": "runtime.dll"}})");
    const std::u16string name =
        Utf8ToUtf16(dir.PathOf("rt")) + u"\\x" + std::u16string(1, u'\xD800') + u"y\\..\\manifest.json";
    {
        UniqueHkey key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, Widen(availableKey).c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                  nullptr, key.put(), nullptr),
                  ERROR_SUCCESS);
        const DWORD zero = 0;
        ASSERT_EQ(RegSetValueExW(key.get(), reinterpret_cast<const wchar_t*>(name.c_str()), 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&zero), sizeof zero),
                  ERROR_SUCCESS);
    }
    Create();
    ASSERT_EQ(RuntimeList.size(), 1u);
    EXPECT_EQ(ReadItem(Combo(), 0).caption, Utf16ToUtf8(name));  // shown with U+FFFD for the lone half

    SendMessageW(Combo(), CB_SETCURSEL, 0, 0);
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Combo()), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Combo()));
    const auto stored = registry.Read(openXrKey, "ActiveRuntime");
    ASSERT_TRUE(stored.has_value());
    std::vector<unsigned char> expected;
    for (const char16_t unit : name + u'\0') {
        expected.push_back(static_cast<unsigned char>(unit & 0xFF));
        expected.push_back(static_cast<unsigned char>(unit >> 8));
    }
    EXPECT_EQ(stored->bytes, expected);
}

TEST_F(Form1Test, AnEmptyCatalogueGivesAnEmptySelector) {
    Create();
    EXPECT_EQ(SendMessageW(Combo(), CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(Combo(), CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(Form1Test, HasTheDesignedFixedLayout) {
    Create();
    const HWND window = form->Handle();
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 244);
    EXPECT_EQ(client.bottom, 59);

    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_FALSE(IsWindowVisible(window));  // created hidden; only the message loop shows it

    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Tolvane");

    wchar_t label[64] = {};
    GetWindowTextW(form->Label1.Handle(), label, 64);
    EXPECT_STREQ(label, L"OpenXR Runtime:");

    RECT combo;
    GetWindowRect(Combo(), &combo);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&combo), 2);
    EXPECT_EQ(combo.left, 8);
    EXPECT_EQ(combo.top, 24);
    EXPECT_EQ(combo.right - combo.left, 224);

    // A non-editable drop-down list: no edit control to type into.
    EXPECT_EQ(SendMessageW(Combo(), CBEM_GETEDITCONTROL, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(Combo(), GWL_STYLE) & CBS_DROPDOWNLIST, CBS_DROPDOWNLIST);
    // The list itself is owner-drawn with fixed-height items.
    const HWND inner = reinterpret_cast<HWND>(SendMessageW(Combo(), CBEM_GETCOMBOCONTROL, 0, 0));
    ASSERT_NE(inner, nullptr);
    const LONG_PTR innerStyle = GetWindowLongPtrW(inner, GWL_STYLE);
    EXPECT_EQ(innerStyle & 3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(innerStyle & CBS_OWNERDRAWFIXED);
}

}  // namespace

namespace {

// Asks the selector to draw one item into `dc`, `width` pixels wide, as the control would.
void DrawItemInto(HWND combo, UINT item, UINT state, HDC dc, int width) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    draw.itemID = item;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = state;
    draw.hwndItem = combo;
    draw.hDC = dc;
    draw.rcItem = {0, 0, width, 20};
    SendMessageW(combo, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}

// Paints one item of the selector as Windows asks the control to, into a bitmap, and returns
// the colour at `probe`.
COLORREF PaintItem(HWND combo, UINT item, UINT state, POINT probe) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 20);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    DrawItemInto(combo, item, state, dc, 200);
    const COLORREF colour = GetPixel(dc, probe.x, probe.y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return colour;
}

TEST_F(Form1Test, InTheDarkSchemeTheSelectorPaintsItsItemsInTheSchemesColours) {
    Register({"Monado"});
    ASSERT_TRUE(StartDarkStyle(DefaultDarkScheme));
    Create();
    struct StopAtEnd {
        ~StopAtEnd() { StopDarkStyle(); }
    } stop;
    const POINT corner{199, 0};
    EXPECT_EQ(PaintItem(Combo(), 0, 0, corner), DefaultDarkScheme.listBackground);
    EXPECT_EQ(PaintItem(Combo(), 0, ODS_SELECTED, corner), DefaultDarkScheme.highlight);
    EXPECT_EQ(PaintItem(Combo(), static_cast<UINT>(-1), ODS_COMBOBOXEDIT, corner), DefaultDarkScheme.controlFace);
    // The caption is drawn in the scheme's text colour somewhere along the item.
    bool textFound = false;
    for (int x = 20; x < 120 && !textFound; ++x) {
        for (int y = 4; y < 16 && !textFound; ++y) {
            textFound = PaintItem(Combo(), 0, 0, {x, y}) == DefaultDarkScheme.listText;
        }
    }
    EXPECT_TRUE(textFound);
}

// The texts one item's drawing puts on the page, read back from an enhanced metafile, as the
// control draws them into `width` pixels.
std::vector<std::wstring> DrawnTexts(HWND combo, UINT item, UINT state, int width) {
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateEnhMetaFileW(screen, nullptr, nullptr, nullptr);
    ReleaseDC(nullptr, screen);
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0)));
    DrawItemInto(combo, item, state, dc, width);
    const HENHMETAFILE page = CloseEnhMetaFile(dc);
    std::vector<std::wstring> texts;
    EnumEnhMetaFile(
        nullptr, page,
        [](HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM out) -> int {
            if (record->iType != EMR_EXTTEXTOUTW) return 1;
            const auto& text = reinterpret_cast<const EMREXTTEXTOUTW*>(record)->emrtext;
            const auto* characters =
                reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(record) + text.offString);
            auto* texts = reinterpret_cast<std::vector<std::wstring>*>(out);
            if (text.nChars > 0) texts->emplace_back(characters, text.nChars);
            return 1;
        },
        &texts, nullptr);
    DeleteEnhMetaFile(page);
    return texts;
}

TEST_F(Form1Test, InTheLightLookALongNameEndsInAnEllipsisInTheListAndTheField) {
    const std::string longName = "Windows Mixed Reality OpenXR runtime of a vendor that names it at length";
    Register({longName, "Short"});
    Create();
    ASSERT_FALSE(DarkStyleActive());
    const int longIndex = RuntimeList[0].Name == longName ? 0 : 1;
    const std::wstring caption = Widen(longName);
    for (const UINT state : {0u, static_cast<UINT>(ODS_SELECTED), static_cast<UINT>(ODS_COMBOBOXEDIT)}) {
        const std::vector<std::wstring> texts = DrawnTexts(Combo(), static_cast<UINT>(longIndex), state, 224);
        ASSERT_EQ(texts.size(), 1u) << state;
        const std::wstring& drawn = texts.front();
        ASSERT_GT(drawn.size(), 3u) << state;
        EXPECT_EQ(drawn.substr(drawn.size() - 3), L"...") << Narrow(drawn);
        EXPECT_EQ(caption.rfind(drawn.substr(0, drawn.size() - 3), 0), 0u) << Narrow(drawn);
        EXPECT_LT(drawn.size(), caption.size()) << Narrow(drawn);
    }
    EXPECT_EQ(DrawnTexts(Combo(), static_cast<UINT>(1 - longIndex), 0, 224), std::vector<std::wstring>{L"Short"});

    // In the system's colours: the list and the closed field as windows are, the pick highlighted.
    const POINT corner{199, 0};
    EXPECT_EQ(PaintItem(Combo(), 0, 0, corner), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(PaintItem(Combo(), 0, ODS_SELECTED, corner), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(PaintItem(Combo(), 0, ODS_COMBOBOXEDIT, corner), GetSysColor(COLOR_WINDOW));
}

}  // namespace
