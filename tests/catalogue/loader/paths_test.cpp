/*
 * Checks the path helpers that locate runtime manifests and their libraries on Windows. The
 * helpers split a semicolon list, tell fully qualified paths and a lowercase .json suffix apart,
 * and join a library path to its manifest's folder. A system-folder path is also mapped for a
 * 32-bit registry view. Each test runs rows of a table through one or two helpers and streams the
 * input after the check, so a failing row names itself.
 */
#include "catalogue/loader/paths.hpp"

#include <gtest/gtest.h>

namespace {

TEST(LoaderPathList, SplitsAtSemicolonsAndDropsEmptyParts) {
    EXPECT_EQ(LoaderPathList("C:\\a.json"), std::vector<std::string>{"C:\\a.json"});
    // Empty pieces at either end and between two semicolons are dropped, while a space inside a
    // piece is kept, so this gives exactly two entries.
    EXPECT_EQ(LoaderPathList(";C:\\a.json;;C:\\b c.json;"), (std::vector<std::string>{"C:\\a.json", "C:\\b c.json"}));
    EXPECT_TRUE(LoaderPathList(";;").empty());
    EXPECT_TRUE(LoaderPathList("").empty());
}

// Only a drive letter followed by a separator, or a UNC prefix, counts as fully qualified;
// drive-relative, rooted-without-drive and leading-space paths do not. The suffix must be
// lowercase .json at the very end, so case, a trailing space or dot, or extra letters fail it.
TEST(LoaderPaths, TellFullRelativeAndOddPaths) {
    const struct {
        const char* path;
        bool fullyQualified;
        bool jsonSuffix;
    } cases[] = {
        {"C:\\rt\\m.json", true, true},    {"c:/rt/m.json", true, true},       {"\\\\server\\share\\m.json", true, true},
        {"C:m.json", false, true},         {"\\rt\\m.json", false, true},      {"rt\\m.json", false, true},
        {" C:\\rt\\m.json", false, true},  {"C:\\rt\\m.JSON", true, false},    {"C:\\rt\\m.json ", true, false},
        {"C:\\rt\\m.json.", true, false},  {"C:\\rt\\m.jsonc", true, false},   {"C:\\rt\\json", true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFullyQualifiedPath(c.path), c.fullyQualified) << c.path;
        EXPECT_EQ(HasJsonSuffix(c.path), c.jsonSuffix) << c.path;
    }
    EXPECT_TRUE(IsAscii("C:\\Program Files\\rt.json"));
    // Any byte at or above 0x80, as in this two-byte sequence, makes the path non-ASCII.
    EXPECT_FALSE(IsAscii("C:\\Laufzeit \xC3\x89" "cho\\rt.json"));
}

// Bare and relative names are joined to the manifest's folder as written, with dot segments kept.
// A rooted name takes the manifest's drive, and a drive-relative name on the same drive joins the
// folder. One on another drive, an absolute path and a UNC path all come back unchanged.
TEST(LibraryPaths, AreFoundWhereTheLoaderLooks) {
    const struct {
        const char* library;
        LibraryPathKind kind;
        const char* besideManifest;  // for C:\rt\m.json
    } cases[] = {
        {"rt.dll", LibraryPathKind::Bare, "C:\\rt\\rt.dll"},
        {".\\rt.dll", LibraryPathKind::Relative, "C:\\rt\\.\\rt.dll"},
        {"./bin/rt.dll", LibraryPathKind::Relative, "C:\\rt\\./bin/rt.dll"},
        {"..\\lib\\rt.dll", LibraryPathKind::Relative, "C:\\rt\\..\\lib\\rt.dll"},
        {"\\lib\\rt.dll", LibraryPathKind::Relative, "C:\\lib\\rt.dll"},
        {"C:lib\\rt.dll", LibraryPathKind::Relative, "C:\\rt\\lib\\rt.dll"},
        {"D:lib\\rt.dll", LibraryPathKind::Relative, "D:lib\\rt.dll"},
        {"C:\\lib\\rt.dll", LibraryPathKind::Absolute, "C:\\lib\\rt.dll"},
        {"\\\\server\\share\\rt.dll", LibraryPathKind::Absolute, "\\\\server\\share\\rt.dll"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KindOfLibraryPath(c.library), c.kind) << c.library;
        EXPECT_EQ(LibraryBesideManifest("C:\\rt\\m.json", c.library), c.besideManifest) << c.library;
    }
    // With the manifest at a drive root no extra separator appears: C:\m.json with bin\rt.dll
    // gives C:\bin\rt.dll.
    EXPECT_EQ(LibraryBesideManifest("C:\\m.json", "bin\\rt.dll"), "C:\\bin\\rt.dll");
    EXPECT_EQ(LibraryBesideManifest("\\\\server\\share\\m.json", ".\\rt.dll"), "\\\\server\\share\\.\\rt.dll");
    // .dll is appended only when the name has no extension; runtime.v2 counts as having one and
    // stays as it is.
    EXPECT_EQ(BareLibraryFileName("runtime"), "runtime.dll");
    EXPECT_EQ(BareLibraryFileName("runtime.dll"), "runtime.dll");
    EXPECT_EQ(BareLibraryFileName("runtime.v2"), "runtime.v2");
}

// Only a path under the given Windows folder, matched without regard to case, is rewritten.
// System32 becomes SysWOW64 and Sysnative becomes System32 for the 32-bit view, and the replaced
// prefix takes the given folder's spelling. The rest keeps its own separators, so System32x and
// another drive stay as they were.
TEST(PathForView, RedirectsTheSystemFolderForThirtyTwoBitApplications) {
    const struct {
        const char* path;
        const char* for32;
    } cases[] = {
        {"C:\\Windows\\System32\\rt\\m.json", "C:\\Windows\\SysWOW64\\rt\\m.json"},
        {"c:\\windows\\system32\\m.json", "C:\\Windows\\SysWOW64\\m.json"},
        {"C:/Windows/System32/m.json", "C:\\Windows\\SysWOW64/m.json"},
        {"C:\\Windows\\Sysnative\\m.json", "C:\\Windows\\System32\\m.json"},
        {"C:\\Windows\\System32x\\m.json", "C:\\Windows\\System32x\\m.json"},
        {"D:\\Windows\\System32\\m.json", "D:\\Windows\\System32\\m.json"},
        {"C:\\Windows\\System32", "C:\\Windows\\SysWOW64"},
    };
    for (const auto& c : cases) {
        // The Windows folder is passed in rather than looked up, so the expected strings hold on
        // any machine, and the 64-bit view must return every path unchanged.
        EXPECT_EQ(PathForView(c.path, RegistryView::Bits32, "C:\\Windows"), c.for32) << c.path;
        EXPECT_EQ(PathForView(c.path, RegistryView::Bits64, "C:\\Windows"), c.path) << c.path;
    }
}

}  // namespace
