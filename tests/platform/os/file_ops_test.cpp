/*
 * Checks the portable file operations. FileExists is true only for a regular file, whether named
 * directly, with backslashes, relative to the current directory or through a symbolic link.
 * ReadFileBytes returns a file's bytes exactly or throws EFileOpenError, and its byte limit is
 * checked before anything is read. Each message puts the path in quotes, then a reason or the
 * system's text, and shows the limit in bytes or, for 16 << 20, in MiB.
 */
#include "platform/os/file_ops.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/base/errors.hpp"
#include "tests/support/current_directory.hpp"
#include "tests/support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t anySize = UINT64_MAX;  // no limit that these files reach

// Turns every slash into a backslash; the test expects FileExists to take backslashes as
// separators.
std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Builds the path from UTF-8 code units via std::u8string, so non-ASCII names reach
// std::filesystem without passing through the narrow encoding.
fs::path Utf8Path(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

TEST(FileExists, TrueOnlyForExistingFiles) {
    const TempDir dir;
    const std::string file = dir.Write("m.json", "{}");
    // A non-ASCII name with a space, one folder down.
    const std::string unicode = dir.Write("Ünï 日本/ré.json", "{}");
    dir.Write("sub/inner.txt", "x");
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {file, true},
        {WithBackslashes(file), true},
        {unicode, true},
        {dir.PathOf("sub"), false},  // a directory
        {dir.PathOf("sub") + "/", false},
        {dir.PathOf("missing.json"), false},
        {dir.PathOf("m.json/x"), false},
        {"", false},
    };
    // A trailing slash on a directory, a path that runs through a file as if it were a folder, and
    // the empty string must all give false rather than throw.
    for (const auto& c : cases) EXPECT_EQ(FileExists(c.path), c.exists) << c.path;
}

TEST(FileExists, ResolvesRelativePathsAgainstTheCurrentDirectory) {
    const TempDir dir;
    dir.Write("here.dll", "x");
    dir.Write("bin/there.dll", "x");
    // CurrentDirectory moves into dir for the rest of the test; every relative lookup below
    // depends on it.
    const CurrentDirectory inside(dir.Path());
    EXPECT_TRUE(FileExists("here.dll"));
    EXPECT_TRUE(FileExists("bin\\there.dll"));
    EXPECT_TRUE(FileExists(".\\bin\\there.dll"));
    EXPECT_FALSE(FileExists("bin"));
    // A bare name is not searched for in subfolders.
    EXPECT_FALSE(FileExists("there.dll"));
}

TEST(FileExists, FollowsLinks) {
    const TempDir dir;
    const std::string target = dir.Write("target.dll", "x");
    dir.Write("folder/inner.txt", "x");
    std::error_code failed;
    fs::create_symlink(Utf8Path(target), dir.Path() / "to-file.dll", failed);
    // The error_code overloads report failure instead of throwing; the first failure skips the
    // test, later ones fail it.
    if (failed) GTEST_SKIP() << "symbolic links cannot be made here: " << failed.message();
    fs::create_symlink(dir.Path() / "gone.dll", dir.Path() / "dangling.dll", failed);
    ASSERT_FALSE(failed) << failed.message();
    fs::create_directory_symlink(dir.Path() / "folder", dir.Path() / "to-folder", failed);
    ASSERT_FALSE(failed) << failed.message();

    EXPECT_TRUE(FileExists(dir.PathOf("to-file.dll")));
    EXPECT_FALSE(FileExists(dir.PathOf("dangling.dll")));
    // A link to a folder counts as a folder, but a file reached through it counts as a file.
    EXPECT_FALSE(FileExists(dir.PathOf("to-folder")));
    EXPECT_TRUE(FileExists(dir.PathOf("to-folder/inner.txt")));
}

TEST(ReadFileBytes, ReturnsEveryByteUnchanged) {
    const TempDir dir;
    // The explicit length of 15 keeps the embedded zero byte; a byte-order mark, CR LF, 0xFF and
    // 0x1A are included because text-mode reading or BOM handling would change them.
    const std::string small("\xEF\xBB\xBF" "a\r\nb\n\0\xFF\x1A" "end", 15);
    EXPECT_EQ(ReadFileBytes(dir.Write("small.bin", small), anySize), small);
    EXPECT_EQ(ReadFileBytes(dir.Write("empty.bin", ""), anySize), "");

    std::string large(200003, '\0');  // more than one read's worth
    // The i / 251 term shifts the pattern so it does not repeat every 256 bytes, and a block read
    // twice or out of order would differ.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + i / 251);
    EXPECT_EQ(ReadFileBytes(dir.Write("large.bin", large), anySize), large);
    EXPECT_EQ(ReadFileBytes(dir.Write("\xC3\xA9t\xC3\xA9/m.json", "{}"), anySize), "{}");
}

// Returns the message of the EFileOpenError that ReadFileBytes throws, or "(no error)" when it
// returns; other exceptions pass through.
std::string OpenErrorOf(const std::string& path, uint64_t maxBytes) {
    try {
        ReadFileBytes(path, maxBytes);
    } catch (const EFileOpenError& error) {
        return error.Message();
    }
    return "(no error)";
}

TEST(ReadFileBytes, ReadsUpToTheLimitAndRefusesOneByteMore) {
    const TempDir dir;
    const std::string path = dir.Write("ten.bin", "0123456789");
    // Exactly the limit passes, so the test is "larger than", and a limit of 0 refuses any
    // non-empty file.
    EXPECT_EQ(ReadFileBytes(path, 10), "0123456789");
    EXPECT_EQ(OpenErrorOf(path, 9), "Unable to open file \"" + path + "\": the file is larger than 9 bytes");
    EXPECT_EQ(OpenErrorOf(path, 0), "Unable to open file \"" + path + "\": the file is larger than 0 bytes");
}

TEST(ReadFileBytes, RefusesAHugeFileWithoutReadingIt) {
    // Eight gibibytes that take no room on the disk; reading them would take the memory.
    const TempDir dir;
    const std::string path = dir.Write("huge.json", "{}");
    std::error_code failed;
    fs::resize_file(Utf8Path(path), uint64_t{8} << 30, failed);
    if (failed) GTEST_SKIP() << "no sparse file here: " << failed.message();
    // The limit of 16 << 20 bytes is written as 16 MiB in the message, not as a byte count.
    EXPECT_EQ(OpenErrorOf(path, uint64_t{16} << 20),
              "Unable to open file \"" + path + "\": the file is larger than 16 MiB");
}

TEST(ReadFileBytes, MissingFileRaisesWithPathAndSystemText) {
    const TempDir dir;
    const std::string path = dir.PathOf("missing.json");
    try {
        ReadFileBytes(path, anySize);
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& error) {
        const std::string prefix = "Unable to open file \"" + path + "\": ";
        // rfind from position 0 checks that the message starts with the prefix; the system's
        // wording after it varies, so only its presence is checked.
        EXPECT_EQ(error.Message().rfind(prefix, 0), 0u) << error.Message();
        EXPECT_GT(error.Message().size(), prefix.size()) << "no system text";
    }
}

}  // namespace
