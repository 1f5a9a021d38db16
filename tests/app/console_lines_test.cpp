#include "app/console_lines.hpp"

#include <gtest/gtest.h>

#include "res/product_info.hpp"

namespace {

using Lines = std::vector<std::string>;

Lines Header() { return {"Tolvane v.2024.06.22.19", product::CopyrightLine, product::WebAddress, ""}; }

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
    const Lines expected = Concat(Header(),
                                  {"Available OpenXR indexes:", "0 : SteamVR", "1 : Oculus [ACTIVE]",
                                   "2 : Погружение", "3 : Oculus [ACTIVE]"},
                                  Footer("T.exe"));
    EXPECT_EQ(ListingLines(runtimes, "T.exe"), expected);
}

TEST(ListingLines, CountsPastNineWithoutFill) {
    TAvailableRuntimes runtimes(12, TOXR_Item{false, "m.json", "R", -1});
    const Lines lines = ListingLines(runtimes, "T.exe");
    EXPECT_EQ(lines[5], "0 : R");
    EXPECT_EQ(lines[16], "11 : R");
}

}  // namespace
