/*
 * Windows-only tests of the manifest reader. A manifest that another handle holds open for writing
 * makes AddRuntimeFromManifest raise EFileOpenError with the system's sharing-violation text and
 * append nothing. ReadRuntimeManifest treats reserved device names as neither a manifest nor a
 * library.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

TEST(ManifestReaderWin, ManifestHeldOpenForWritingRaisesAndAddsNothing) {
    RuntimeList.clear();
    const TempDir dir;
    dir.Write("rt\\runtime.dll", "MZ");
    const std::string path =
        dir.Write("rt\\manifest.json", R"({"runtime": {"name": "X", "library_path": "runtime.dll"}})");
    // The writer shares both read and write. So the expected sharing violation can only come from
    // the reader's own open, which must not allow writers.
    const UniqueFile writer(CreateFileW(Widen(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // Fails at once with the system's text if the writer handle could not be opened.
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

// Windows maps these names to devices in any folder. Read as files they would block start-up (a
// serial line, the console) or feed it without end; as a library they would make a runtime that
// has none.
const char* const deviceNames[] = {"NUL", "CON", "AUX", "PRN", "COM1", "COM9", "LPT1", "LPT9", "CONIN$", "CONOUT$"};

TEST(ManifestReaderWin, AManifestNamedAsADeviceIsNoManifest) {
    const TempDir dir;
    // Each device name is tried bare, with .json in the temp folder, and inside an rt subfolder.
    // Every one must read as ManifestMissing.
    for (const char* device : deviceNames) {
        for (const std::string& path : {std::string(device), dir.PathOf(std::string(device) + ".json"),
                                        dir.PathOf(std::string("rt\\") + device)}) {
            const ManifestReading reading = ReadRuntimeManifest(path);
            EXPECT_EQ(reading.state, ManifestState::ManifestMissing) << path;
        }
    }
}

TEST(ManifestReaderWin, ALibraryNamedAsADeviceIsNoLibrary) {
    const TempDir dir;
    for (const char* device : deviceNames) {
        for (const std::string& library : {std::string(device), std::string(device) + ".dll",
                                           dir.PathOf(std::string(device) + ".dll"),
                                           std::string("\\\\.\\") + device}) {
            const std::string path = dir.Write(
                "rt\\manifest.json", "{\"runtime\": {\"name\": \"X\", \"library_path\": " + JsonQuoted(library) + "}}");
            const ManifestReading reading = ReadRuntimeManifest(path);
            EXPECT_EQ(reading.state, ManifestState::LibraryMissing) << library;
        }
    }
}

}  // namespace
