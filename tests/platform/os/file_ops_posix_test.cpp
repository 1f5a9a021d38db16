// The host's stand-in refuses what is no regular file, as the Windows side refuses devices: a
// FIFO would block a reader for ever, /dev/zero would feed it without end.

#include "platform/os/file_ops.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/base/errors.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

TEST(FileOpsPosix, DevicesAndFifosAreNoFiles) {
    const TempDir dir;
    const std::string fifo = dir.PathOf("runtime.json");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        EXPECT_FALSE(FileExists(path)) << path;
        try {
            ReadFileBytes(path, 1024);
            ADD_FAILURE() << path << " was read";
        } catch (const EFileOpenError& error) {
            EXPECT_EQ(error.Message(), "Unable to open file \"" + path + "\": it is a device, not a file");
        }
    }
}

}  // namespace
