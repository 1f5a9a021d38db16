/*
 * Checks how ReadFileBytes and FileExists behave on Windows against other handles, device names
 * and symbolic links. OpenByAnother opens the file with CreateFileW and chosen access and sharing
 * flags, playing the part of another program. ReadFileBytes fails with the text for
 * ERROR_SHARING_VIOLATION when that handle writes or shares nothing, and succeeds when it only
 * reads and shares reading. FileExists is false for reserved device names in any folder and with
 * any extension, and true for links that reach a file.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/base/errors.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

constexpr uint64_t anySize = UINT64_MAX;  // no limit that these files reach

// EXPECT_TRUE records a failed open without stopping, and the handle is returned either way, so
// every caller also asserts on it.
UniqueFile OpenByAnother(const std::string& path, DWORD access, DWORD share) {
    UniqueFile file(CreateFileW(Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(file) << "cannot open " << path << ": " << SystemErrorText(GetLastError());
    return file;
}

std::string OpenErrorOf(const std::string& path) {
    try {
        ReadFileBytes(path, anySize);
    } catch (const EFileOpenError& error) {
        return error.Message();
    }
    return "(no error)";
}

TEST(ReadFileBytesWin, FailsWhileAnotherHandleHasTheFileOpenForWriting) {
    const TempDir dir;
    const std::string path = dir.Write("held.json", "{}");
    // The writer shares reading and writing, yet the read still fails, so ReadFileBytes must open
    // with a sharing mode that excludes other writers.
    const UniqueFile writer = OpenByAnother(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer);
    EXPECT_EQ(OpenErrorOf(path),
              "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_SHARING_VIOLATION));
}

TEST(ReadFileBytesWin, ReadsWhileOthersOnlyRead) {
    const TempDir dir;
    const std::string path = dir.Write("shared.json", "{}");
    // This handle shares reading only, which a later open that asks for no write access can join.
    const UniqueFile reader = OpenByAnother(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader);
    EXPECT_EQ(ReadFileBytes(path, anySize), "{}");
}

TEST(ReadFileBytesWin, FailsWhenAnotherReaderLetsNobodyIn) {
    const TempDir dir;
    const std::string path = dir.Write("exclusive.json", "{}");
    // Share mode 0 refuses every later open, whatever access it asks for.
    const UniqueFile reader = OpenByAnother(path, GENERIC_READ, 0);
    ASSERT_TRUE(reader);
    EXPECT_EQ(OpenErrorOf(path),
              "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_SHARING_VIOLATION));
}

TEST(ReadFileBytesWin, MissingFileNamesTheSystemText) {
    const TempDir dir;
    // The missing part is a folder, so the system reports the path, not the file, as not found.
    const std::string path = dir.PathOf("\xC3\xA9t\xC3\xA9\\missing.json");
    EXPECT_EQ(OpenErrorOf(path),
              "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_PATH_NOT_FOUND));
}

TEST(FileExistsWin, DeviceNamesAreNoFilesInAnyFolder) {
    const TempDir dir;
    // PathOf("") is used as a prefix, so the names below become paths inside the folder.
    const std::string folder = dir.PathOf("");
    const std::string devices[] = {
        "NUL", "CON", "AUX", "PRN", "COM1", "COM9", "LPT1", "CONIN$", "CONOUT$", "nul.dll", "aux .json",
        folder + "aux.json", folder + "Nul.Json", folder + "com7.dll", "\\\\.\\NUL", "C:NUL",
    };
    // Names are matched regardless of case and extension, and a space before the point still
    // leaves a device name.
    for (const std::string& path : devices) EXPECT_FALSE(FileExists(path)) << path;
    EXPECT_TRUE(FileExists(dir.Write("auxiliary.json", "{}")));  // a name that only begins like one
}

TEST(ReadFileBytesWin, RefusesADevice) {
    // Reached without FileExists, the device opens; it is then refused unread.
    EXPECT_EQ(OpenErrorOf("NUL"), "Unable to open file \"NUL\": it is a device, not a file");
}

// The portable test cannot make links here (the MinGW library has no create_symlink); the
// system call can, where the system allows it.
TEST(FileExistsWin, FollowsSymbolicLinks) {
    const TempDir dir;
    const std::string target = dir.Write("target.dll", "x");
    dir.Write("folder\\inner.txt", "x");
    // The unprivileged flag allows links without administrator rights where the system permits it;
    // the lambda returns whether the call reported success.
    const auto link = [&](const char* name, const std::string& to, DWORD flags) {
        return CreateSymbolicLinkW(Widen(dir.PathOf(name)).c_str(), Widen(to).c_str(),
                                   flags | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    };
    if (!link("to-file.dll", target, 0)) {
        GTEST_SKIP() << "no symbolic links: " << SystemErrorText(GetLastError());
    }
    // Wine reports success without making anything.
    const DWORD linkAttributes = GetFileAttributesW(Widen(dir.PathOf("to-file.dll")).c_str());
    // The reparse-point attribute tells a real link from a success that made nothing.
    if (linkAttributes == INVALID_FILE_ATTRIBUTES || (linkAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        GTEST_SKIP() << "CreateSymbolicLinkW succeeded but made no link (as under Wine)";
    }
    ASSERT_TRUE(link("dangling.dll", dir.PathOf("gone.dll"), 0));
    // A folder link needs SYMBOLIC_LINK_FLAG_DIRECTORY to be opened as a folder.
    ASSERT_TRUE(link("to-folder", dir.PathOf("folder"), SYMBOLIC_LINK_FLAG_DIRECTORY));

    EXPECT_TRUE(FileExists(dir.PathOf("to-file.dll")));
    EXPECT_FALSE(FileExists(dir.PathOf("dangling.dll")));
    EXPECT_FALSE(FileExists(dir.PathOf("to-folder")));
    EXPECT_TRUE(FileExists(dir.PathOf("to-folder\\inner.txt")));
}

}  // namespace
