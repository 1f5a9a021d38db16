/*
 * Tests on Windows how ReadFileBytes behaves while another handle holds the same file. The other
 * handle is opened with a chosen access and share mode, and the read must then succeed or fail. On
 * failure, the EFileOpenError message must name the path and the system's text for the expected
 * error code.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/errors.hpp"
#include "platform/file_ops.hpp"
#include "platform/system_error_win.hpp"
#include "platform/unique_handle_win.hpp"
#include "platform/wide_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

UniqueFile OpenByAnother(const std::string& path, DWORD access, DWORD share) {
    UniqueFile file(CreateFileW(Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    // EXPECT rather than ASSERT, so an empty UniqueFile is returned and each caller stops on its
    // own ASSERT_TRUE.
    EXPECT_TRUE(file) << "cannot open " << path << ": " << SystemErrorText(GetLastError());
    return file;
}

std::string OpenErrorOf(const std::string& path) {
    try {
        ReadFileBytes(path);
    } catch (const EFileOpenError& error) {
        return error.Message();
    }
    // Reached when the read succeeds; other exception types pass through.
    return "(no error)";
}

TEST(ReadFileBytesWin, FailsWhileAnotherHandleHasTheFileOpenForWriting) {
    const TempDir dir;
    const std::string path = dir.Write("held.json", "{}");
    const UniqueFile writer = OpenByAnother(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(writer);
    // The writer shares read and write. The violation therefore comes from the share mode
    // ReadFileBytes requests, which leaves out a writer already present.
    EXPECT_EQ(OpenErrorOf(path), "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_SHARING_VIOLATION));
}

TEST(ReadFileBytesWin, ReadsWhileOthersOnlyRead) {
    const TempDir dir;
    const std::string path = dir.Write("shared.json", "{}");
    const UniqueFile reader = OpenByAnother(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_TRUE(reader);
    EXPECT_EQ(ReadFileBytes(path), "{}");
}

TEST(ReadFileBytesWin, FailsWhenAnotherReaderLetsNobodyIn) {
    const TempDir dir;
    const std::string path = dir.Write("exclusive.json", "{}");
    const UniqueFile reader = OpenByAnother(path, GENERIC_READ, 0);
    ASSERT_TRUE(reader);
    EXPECT_EQ(OpenErrorOf(path), "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_SHARING_VIOLATION));
}

TEST(ReadFileBytesWin, MissingFileNamesTheSystemText) {
    const TempDir dir;
    // The UTF-8 directory does not exist, so the error is "path not found" rather than "file not
    // found". The path must come back unchanged in the message.
    const std::string path = dir.PathOf("\xC3\xA9t\xC3\xA9\\missing.json");
    EXPECT_EQ(OpenErrorOf(path), "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_PATH_NOT_FOUND));
}

}  // namespace
