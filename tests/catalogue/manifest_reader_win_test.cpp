/*
 * Checks on Windows that adding a runtime from a manifest another handle holds open for writing
 * raises an open error carrying the system's sharing-violation text and leaves RuntimeList empty.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "catalogue/manifest_reader.hpp"
#include "catalogue/runtime_list.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

TEST(ManifestReaderWin, ManifestHeldOpenForWritingRaisesAndAddsNothing) {
    // RuntimeList is global, so it is cleared first for the emptiness check at the end to mean
    // anything.
    RuntimeList.clear();
    const TempDir dir;
    dir.Write("rt\\runtime.dll", "MZ");
    const std::string path =
        dir.Write("rt\\manifest.json", R"({"runtime": {"name": "X", "library_path": "runtime.dll"}})");
    // The writer shares both read and write access, so the expected sharing violation comes from
    // the reader's own share mode refusing a concurrent writer.
    const UniqueFile writer(CreateFileW(Widen(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer) << SystemErrorText(GetLastError());
    try {
        AddRuntimeFromManifest(path, "");
        ADD_FAILURE() << "no error";
    } catch (const EFileOpenError& error) {
        EXPECT_EQ(error.Message(),
                  "Unable to open file \"" + path + "\": " + SystemErrorText(ERROR_SHARING_VIOLATION));
    }
    EXPECT_TRUE(RuntimeList.empty());
}

}  // namespace
