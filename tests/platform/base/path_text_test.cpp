#include "platform/base/path_text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(FolderOf, KeepsEverythingUpToTheLastSeparator) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"C:\\Program Files\\Steam\\m.json", "C:\\Program Files\\Steam\\"},
        {"C:/a/m.json", "C:/a/"},
        {"a\\b/c.json", "a\\b/"},
        {"a/b\\c.json", "a/b\\"},
        {"C:m.json", "C:"},
        {"dir\\sub:stream", "dir\\sub:"},
        {"\\\\server\\share\\m.json", "\\\\server\\share\\"},
        {"folder\\", "folder\\"},
        {"m.json", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

TEST(FileNameOf, IsWhatFollowsTheFolder) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Program Files\\Tolvane\\Tolvane.exe", "Tolvane.exe"},
        {"Z:/work/build/Tolvane.exe", "Tolvane.exe"},
        {"C:m.json", "m.json"},
        {"folder\\", ""},
        {"m.json", "m.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
}

}  // namespace
