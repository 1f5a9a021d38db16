/*
 * Checks three helpers on Windows-style path text. FolderOf keeps everything up to the last slash,
 * backslash or colon, and FileNameOf gives what follows. NamesDevice tells whether a path names a
 * device, either through a reserved name in its last component or through a device or pipe
 * namespace.
 */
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
    // Both separator kinds count and may be mixed; a path with none gives an empty folder, and a
    // path that ends in a separator is its own folder.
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

// A reserved name counts in any letter case and with trailing blanks or dots, a colon, an
// extension, or a folder or drive before it; device paths and a server's pipe or mailslot share
// count too.
TEST(NamesDevice, KnowsTheReservedNamesInAnyFolder) {
    const char* const devices[] = {
        "NUL", "nul", "CON", "AUX", "PRN", "COM1", "com9", "COM0", "LPT1", "Lpt9", "LPT0", "CONIN$", "conout$",
        "COM\xC2\xB9", "lpt\xC2\xB3",                       // superscript digits count as digits
        "nul.dll", "NUL.json", "aux.tar.gz", "C:\\some\\dir\\aux.json", "C:/some/dir/Com7.Json",
        "dir\\sub\\conout$.txt", "..\\nul", "nul ", "nul .json", "NUL.", "com7:", "nul:stream", "C:nul",
        "C:con.json", "\\\\?\\COM7", "\\\\.\\COM7", "//./pipe/tolvane", "\\\\.\\PhysicalDrive0", "\\\\.\\C:",
        "\\??\\COM1", "\\\\?\\GLOBALROOT\\Device\\Null", "\\\\?\\Volume{01234567-89ab-cdef-0123-456789abcdef}",
        "\\\\server\\pipe\\name", "\\\\localhost\\MAILSLOT\\x",
    };
    for (const char* path : devices) EXPECT_TRUE(NamesDevice(path)) << path;
}

// The name must be the whole last component: longer words, COM or LPT without a digit, and a name
// that appears only in a folder or after a stream colon do not count.
TEST(NamesDevice, LeavesOtherFilesToTheSystem) {
    const char* const files[] = {
        "", "C:\\Runtimes\\manifest.json", "console.json", "nullable.dll", "com10", "COM", "lpt", "com1x.json",
        "auxiliary\\m.json", "C:\\nul\\m.json",              // only the last component counts
        "C:\\dir\\file.json:nul",                           // a stream of file.json
        "x nul.json", "prn_driver.dll", "CONIN", "conout$x",
        "\\\\?\\C:\\dir\\nul.json", "\\\\.\\C:\\dir\\aux.json",  // no DOS names inside the namespaces
        "\\\\?\\UNC\\server\\share\\m.json", "\\\\server\\share\\nul.json", "\\\\server\\pipes\\m.json",
        "\\\\server",
    };
    for (const char* path : files) EXPECT_FALSE(NamesDevice(path)) << path;
}
