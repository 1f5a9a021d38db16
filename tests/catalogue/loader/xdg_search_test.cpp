/*
 * Checks the helpers that build configuration and data search folders from an XdgEnvironment
 * value, which each test builds inline, so no real environment variable is read. They cover the
 * folders searched for the active runtime file and their order, and the file names tried in each
 * folder. They also cover the folders a user or system setting goes to, the manifest folders and
 * the SteamFolders list. Expectations are compared as whole vectors, so both order and content are
 * checked.
 */
#include "catalogue/loader/xdg_search.hpp"

#include <gtest/gtest.h>

namespace {

// Joins each folder's origin label and path with a space, so one vector comparison checks where
// each folder came from as well as its order.
std::vector<std::string> Folders(const XdgEnvironment& env) {
    std::vector<std::string> folders;
    for (const ActiveFolder& folder : ActiveRuntimeFolders(env)) folders.push_back(folder.origin + " " + folder.folder);
    return folders;
}

// An empty value counts as unset and falls back to its default, and empty entries between colons
// are skipped. Without a home the user folder is left out while the two system folders remain, so
// the list shrinks from three to two.
TEST(ActiveRuntimeFolders, FollowTheLoadersOrderAndDefaults) {
    const struct {
        const char* label;
        XdgEnvironment env;
        std::vector<std::string> folders;
    } cases[] = {
        {"defaults", {.home = "/home/ada"},
         {"XDG_CONFIG_HOME /home/ada/.config/openxr/1", "XDG_CONFIG_DIRS /etc/xdg/openxr/1", "SYSCONFDIR /etc/openxr/1"}},
        {"both set", {.home = "/home/ada", .configHome = "/cfg", .configDirs = "/a:/b"},
         {"XDG_CONFIG_HOME /cfg/openxr/1", "XDG_CONFIG_DIRS /a/openxr/1", "XDG_CONFIG_DIRS /b/openxr/1",
          "SYSCONFDIR /etc/openxr/1"}},
        {"empty means unset", {.home = "/h", .configHome = "", .configDirs = ""},
         {"XDG_CONFIG_HOME /h/.config/openxr/1", "XDG_CONFIG_DIRS /etc/xdg/openxr/1", "SYSCONFDIR /etc/openxr/1"}},
        {"empty entries skipped", {.home = "/h", .configDirs = "/d1::/d2:"},
         {"XDG_CONFIG_HOME /h/.config/openxr/1", "XDG_CONFIG_DIRS /d1/openxr/1", "XDG_CONFIG_DIRS /d2/openxr/1",
          "SYSCONFDIR /etc/openxr/1"}},
        {"no home", {}, {"XDG_CONFIG_DIRS /etc/xdg/openxr/1", "SYSCONFDIR /etc/openxr/1"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Folders(c.env), c.folders) << c.label;
}

TEST(ActiveRuntimeCandidates, TryTheArchNameFirstInEachFolder) {
    // Three folders with two names each give six candidates, the arch-specific name before the
    // plain one, so index 5 is the plain file in the last folder.
    const std::vector<ActiveCandidate> candidates = ActiveRuntimeCandidates({.home = "/h"}, "aarch64");
    ASSERT_EQ(candidates.size(), 6u);
    EXPECT_EQ(candidates[0].path, "/h/.config/openxr/1/active_runtime.aarch64.json");
    EXPECT_TRUE(candidates[0].archName);
    EXPECT_EQ(candidates[1].path, "/h/.config/openxr/1/active_runtime.json");
    EXPECT_FALSE(candidates[1].archName);
    EXPECT_EQ(candidates[5].path, "/etc/openxr/1/active_runtime.json");
}

TEST(SetFolders, AreTheUsersAndTheFirstConfigurationFolder) {
    EXPECT_EQ(UserActiveFolder({.home = "/h"}), "/h/.config/openxr/1");
    EXPECT_EQ(UserActiveFolder({.home = "/h", .configHome = "/c"}), "/c/openxr/1");
    EXPECT_EQ(UserActiveFolder({}), std::nullopt);
    EXPECT_EQ(SystemActiveFolder({}), "/etc/xdg/openxr/1");
    // Empty entries in configDirs are skipped before the first is taken, so ":/x:/y" gives /x.
    EXPECT_EQ(SystemActiveFolder({.configDirs = ":/x:/y"}), "/x/openxr/1");
}

TEST(RuntimeManifestFolders, ListDataFoldersThenConfigurationFoldersEachOnce) {
    EXPECT_EQ(RuntimeManifestFolders({.home = "/h"}),
              (std::vector<std::string>{"/h/.local/share/openxr/1", "/usr/local/share/openxr/1", "/usr/share/openxr/1",
                                        "/h/.config/openxr/1", "/etc/xdg/openxr/1", "/etc/openxr/1"}));
    // A folder repeated across the data and config lists appears once, at its first place. Here /x
    // is configHome, configDirs and a data dir, yet shows once, after /d, and the result has three
    // folders.
    EXPECT_EQ(RuntimeManifestFolders({.home = "/h", .configHome = "/x", .configDirs = "/x", .dataHome = "/d",
                                      .dataDirs = "/x:/d"}),
              (std::vector<std::string>{"/d/openxr/1", "/x/openxr/1", "/etc/openxr/1"}));
}

TEST(SteamFolders, StartWithTheDataHome) {
    EXPECT_EQ(SteamFolders({.home = "/h", .dataHome = "/d"}),
              (std::vector<std::string>{"/d/Steam", "/h/.local/share/Steam", "/h/.steam/steam", "/h/.steam/root",
                                        "/h/.var/app/com.valvesoftware.Steam/.local/share/Steam"}));
    // With neither a home nor a data home there is nothing to build from, so the list is empty.
    EXPECT_TRUE(SteamFolders({}).empty());
}

TEST(LoaderArchName, NamesThisMachine) {
#if defined(__x86_64__)
    // The machine name is checked only on x86-64 builds; every build still checks the file name
    // built around an arch string.
    EXPECT_EQ(LoaderArchName(), "x86_64");
#endif
    EXPECT_EQ(ArchActiveFileName("x86_64"), "active_runtime.x86_64.json");
}

}  // namespace
