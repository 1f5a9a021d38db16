/*
 * Checks ListingLines, which turns the found runtimes and the executable path into the console
 * listing's lines: a fixed header, then a not-found line or one numbered line per runtime, then a
 * usage footer. Header, Footer and Concat build the expected lines, so each test spells out only
 * the middle part.
 */
#include "app/console_lines.hpp"

#include <gtest/gtest.h>

#include "res/product_info.hpp"

namespace {

using Lines = std::vector<std::string>;

Lines Header() { return {"Tolvane v.2024.06.22.19", product::CopyrightLine, product::WebAddress, ""}; }

// The example line is the executable as given plus " 1", so "T.exe" gives "T.exe 1".
Lines Footer(const std::string& executable) {
    return {"", "Usage: To set active OpenXR use available index as param", "", "Example:", executable + " 1", "",
            "Press Return to Exit"};
}

Lines Concat(Lines a, const Lines& b, const Lines& c) {
    a.insert(a.end(), b.begin(), b.end());
    a.insert(a.end(), c.begin(), c.end());
    return a;
}

TEST(ListingLines, SaysWhenNoRuntimeWasFound) {
    const std::string exe = "C:\\Program Files\\Tolvane\\Tolvane.exe";
    EXPECT_EQ(ListingLines({}, exe), Concat(Header(), {"Available OpenXR not found!"}, Footer(exe)));
}

TEST(ListingLines, NumbersEveryEntryAndMarksEachActiveOne) {
    const TAvailableRuntimes runtimes = {
        {false, "C:\\a.json", "SteamVR", 1},
        {true, "C:\\b.json", "Oculus", 0},
        {false, "C:\\c.json", "Погружение", -1},
        {true, "c:\\b.json", "Oculus", 0},
    };
    // Numbers follow list positions with no merging of entries: the fourth repeats the second
    // except for the path's case and still gets its own number and mark.
    const Lines expected = Concat(Header(),
                                  {"Available OpenXR indexes:", "0 : SteamVR", "1 : Oculus [ACTIVE]",
                                   "2 : Погружение", "3 : Oculus [ACTIVE]"},
                                  Footer("T.exe"));
    EXPECT_EQ(ListingLines(runtimes, "T.exe"), expected);
}

TEST(ListingLines, ANameCannotForgeALineOrReachTheTerminalRaw) {
    const TAvailableRuntimes runtimes = {
        {false, "C:\\a.json", "Fake\r\n1 : Spoofed runtime [ACTIVE]", -1},
        {true, "C:\\b.json", "\x1b[2J\x1b]0;pwned\x07Steam\x7f", 1},
        {false, "C:\\c.json", std::string("Shown\0hidden", 12), -1},
        {false, "C:\\d\xED\xA0\x80.json", "C:\\d\xED\xA0\x80.json", -1},  // a lone surrogate
        {false, "C:\\e.json", "Tab\there Über", -1},
    };
    // CR, LF, ESC, BEL, DEL, NUL and tab each become one U+FFFD, as does the three-byte lone
    // surrogate, while Ü is kept, so the forged text stays on entry 0's line.
    const Lines expected = Concat(Header(),
                                  {"Available OpenXR indexes:", "0 : Fake\uFFFD\uFFFD1 : Spoofed runtime [ACTIVE]",
                                   "1 : \uFFFD[2J\uFFFD]0;pwned\uFFFDSteam\uFFFD [ACTIVE]", "2 : Shown\uFFFDhidden",
                                   "3 : C:\\d\uFFFD.json", "4 : Tab\uFFFDhere Über"},
                                  Footer("T.exe"));
    EXPECT_EQ(ListingLines(runtimes, "T.exe"), expected);
}

TEST(ListingLines, CountsPastNineWithoutFill) {
    TAvailableRuntimes runtimes(12, TOXR_Item{false, "m.json", "R", -1});
    const Lines lines = ListingLines(runtimes, "T.exe");
    // Four header lines and the indexes heading put entry 0 at index 5 and entry 11 at 5 + 11 =
    // 16.
    EXPECT_EQ(lines[5], "0 : R");
    EXPECT_EQ(lines[16], "11 : R");
}

}  // namespace
