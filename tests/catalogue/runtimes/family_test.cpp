#include "catalogue/runtimes/family.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RuntimeFamilyIconIndex, FirstMatchingRowInTableOrderWins) {
    const struct {
        const char* name;
        int32_t iconIndex;
    } cases[] = {
        {"Oculus", 0},
        {"oculus runtime", 0},
        {"Meta Quest Link", 6},
        {"SteamVR", 1},
        {"Virtual Desktop", 2},
        {"desktop, virtual", 2},            // either order
        {"Windows Mixed Reality", 3},
        {"reality mixed", 3},
        {"VIVE OpenXR", 4},
        {"Varjo Base", 5},
        {"Meta on Steam", 6},               // "meta" is asked before "steam"
        {"SteamVR (metadata build)", 6},    // anywhere in the name
        {"Oculus Meta Steam", 0},
        {"Steam Vive", 1},
        {"Virtual Mixed Reality", 3},       // row 4 needs "desktop" too; row 5 then holds
        {"Virtual Vive", 4},
        {"Virtual", -1},
        {"Desktop", -1},
        {"Mixed", -1},
        {"Monado", -1},
        {"", -1},
        {"STEAMVR", 1},                     // capitals match like lower case
        {"MIXED REALITY", 3},
        {"VARJO", 5},
        {"C:\\Program Files (x86)\\Steam\\steamapps\\common\\SteamVR\\steamxr_win64.json", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(RuntimeFamilyIconIndex(c.name), c.iconIndex) << c.name;
}

}  // namespace
