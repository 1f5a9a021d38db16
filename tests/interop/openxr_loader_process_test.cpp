// What Tolvane writes into "ActiveRuntime", read by the real OpenXR loader: Tolvane.exe picks a
// runtime by index, or tolvanectl by name, then an OpenXR application creates an instance
// through the loader and prints the name of the runtime it reached. The runtimes are fake DLLs that report their own
// names. Wine runs every process elevated, and the loader then ignores XR_RUNTIME_JSON, so the
// registry is its only way to a runtime, as on a user's machine.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/os/wide_win.hpp"
#include "tests/support/child_process_win.hpp"
#include "tests/support/machine_registry_win.hpp"
#include "tests/support/runtime_fixture.hpp"

namespace {

const std::wstring tolvanePath = WindowsPathOfUnix(TOLVANE_EXE_UNIX_PATH);
const std::wstring tolvanectlPath = WindowsPathOfUnix(TOLVANECTL_EXE_UNIX_PATH);
const std::wstring applicationPath = WindowsPathOfUnix(PRINT_RUNTIME_NAME_UNIX_PATH);
const std::wstring fakeRuntimeFolder = WindowsPathOfUnix(FAKE_RUNTIME_UNIX_DIR);

// The loader's "xrCreateInstance failed" when no runtime can be loaded, as the application
// prints it.
constexpr char runtimeUnavailable[] = "xrCreateInstance: -51";  // XR_ERROR_RUNTIME_UNAVAILABLE

enum class LibraryPath { DotRelative, Absolute, Bare };

// One fake runtime and how its manifest names it. Its DLL is fake_runtime_<id>.dll, which
// reports "Fake <Id>", the same name the manifest gives.
struct FakeRuntime {
    const char* id;
    const char* name;
    const char* manifestFolder;  // below the test's folder; the DLL lies here too, unless absolute
    const char* libraryFolder;   // the DLL's folder relative to the manifest's, or for Absolute
    LibraryPath libraryPath;
    bool formatVersion;     // "file_format_version": "1.0.0"
    const char* loaderSays;  // part of the loader's error report when it does not follow
};

// Manifests of the kind installers write, in folders with spaces: the loader follows each.
const FakeRuntime followed[] = {
    {"alpha", "Fake Alpha", "Fake Alpha Runtime", "", LibraryPath::DotRelative, true, nullptr},
    {"bravo", "Fake Bravo", "Fake Bravo\\manifest", "Fake Bravo Libraries\\x64", LibraryPath::Absolute, true, nullptr},
    {"charlie", "Fake Charlie", "Runtimes\\Fake Charlie", "bin\\win64", LibraryPath::DotRelative, true, nullptr},
};

// Manifests that Tolvane lists, as it finds the library, but the 1.0.20 loader does not follow.
const FakeRuntime notFollowed[] = {
    // The loader looks for a bare file name on the DLL search path, not in the manifest's folder.
    {"delta", "Fake Delta", "Fake Delta", "", LibraryPath::Bare, true,
     "Failed to open dynamic library fake_runtime_delta.dll"},
    // "Laufzeit Écho 日本": the loader hands the manifest's UTF-8 path to std::filesystem as
    // narrow text, which MinGW's library reads in the ANSI code page, so no file is there.
    {"echo", "Fake Echo", "Laufzeit \xC3\x89" "cho \xE6\x97\xA5\xE6\x9C\xAC", "", LibraryPath::DotRelative, true,
     "failed to find active runtime file in registry"},
    // The loader rejects a manifest without its format version; Tolvane never reads it.
    {"foxtrot", "Fake Foxtrot", "Fake Foxtrot", "", LibraryPath::DotRelative, false,
     "JSON file missing \"file_format_version\""},
};

std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// The application's own last line, after whatever the loader reported before it.
std::string LastLine(const std::string& output) {
    const std::string text = WithoutLineEnd(output);
    const size_t end = text.find_last_of('\n');
    return end == std::string::npos ? text : text.substr(end + 1);
}

class OpenXrLoaderTest : public ::testing::Test {
protected:
    // Writes the runtime's manifest and its DLL, registers the manifest, and returns its path.
    std::string Install(const FakeRuntime& runtime) {
        const std::string dll = std::string("fake_runtime_") + runtime.id + ".dll";
        const std::string folder = std::string(runtime.manifestFolder) + "\\";
        std::string libraryFolder = runtime.libraryPath == LibraryPath::Absolute ? dir.PathOf(runtime.libraryFolder)
                                                                                  : dir.PathOf(folder + runtime.libraryFolder);
        CopyFake(dll, libraryFolder);

        std::string libraryPath;
        switch (runtime.libraryPath) {
        case LibraryPath::DotRelative:
            libraryPath = ".\\" + (*runtime.libraryFolder ? std::string(runtime.libraryFolder) + "\\" : "") + dll;
            break;
        case LibraryPath::Absolute:
            libraryPath = libraryFolder + "\\" + dll;
            break;
        case LibraryPath::Bare:
            libraryPath = dll;
            break;
        }
        const std::string manifest =
            dir.Write(folder + runtime.id + ".json",
                      std::string("{\n") + (runtime.formatVersion ? "  \"file_format_version\": \"1.0.0\",\n" : "") +
                          "  \"runtime\": {\n"
                          "    \"name\": " + JsonQuoted(runtime.name) + ",\n"
                          "    \"library_path\": " + JsonQuoted(libraryPath) + "\n"
                          "  }\n"
                          "}\n");
        keys.Register(manifest);
        manifests[runtime.name] = manifest;
        return manifest;
    }

    void CopyFake(const std::string& dll, const std::string& folder) const {
        CreateDirectoryTree(folder);
        const std::wstring source = fakeRuntimeFolder + L"\\" + Widen(dll);
        ASSERT_TRUE(CopyFileW(source.c_str(), Widen(folder + "\\" + dll).c_str(), FALSE)) << dll;
    }

    static void CreateDirectoryTree(const std::string& folder) {
        std::wstring path = Widen(folder);
        for (size_t at = path.find(L'\\', 3); at != std::wstring::npos; at = path.find(L'\\', at + 1)) {
            CreateDirectoryW(path.substr(0, at).c_str(), nullptr);
        }
        CreateDirectoryW(path.c_str(), nullptr);
    }

    // The names that Tolvane's console listing shows, by index.
    std::vector<std::string> ListedNames() {
        const ChildResult result = RunChild(Quoted(tolvanePath) + L" list", {std::string()});
        EXPECT_TRUE(result.finished);
        std::vector<std::string> names;
        size_t at = result.output.find("Available OpenXR indexes:\r\n");
        if (at == std::string::npos) return names;
        at = result.output.find("\r\n", at) + 2;
        for (size_t end; (end = result.output.find("\r\n", at)) != std::string::npos; at = end + 2) {
            std::string line = result.output.substr(at, end - at);
            const std::string prefix = std::to_string(names.size()) + " : ";
            if (line.rfind(prefix, 0) != 0) break;
            line.erase(0, prefix.size());
            const std::string activeMark = " [ACTIVE]";
            if (line.size() >= activeMark.size() &&
                line.compare(line.size() - activeMark.size(), activeMark.size(), activeMark) == 0) {
                line.erase(line.size() - activeMark.size());
            }
            names.push_back(line);
        }
        return names;
    }

    void Activate(size_t index) {
        const ChildResult result = RunChild(Quoted(tolvanePath) + L" " + std::to_wstring(index), {std::string()});
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0u);
        EXPECT_EQ(result.output, "");
    }

    // What the application printed: the runtime's name, or the loader's failure.
    static ChildResult RunApplication(const std::wstring& path = applicationPath) {
        ChildResult result = RunChild(Quoted(path), {std::string()});
        EXPECT_TRUE(result.finished);
        return result;
    }

    void ExpectActiveIs(const std::string& manifest) const {
        const auto value = keys.Active();
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_EXPAND_SZ));
        EXPECT_EQ(value->bytes, Utf16Bytes(manifest));
    }

    MachineOpenXrKeys keys;
    TempDir dir;
    std::map<std::string, std::string> manifests;  // by runtime name
};

TEST_F(OpenXrLoaderTest, ReachesTheRuntimeListedAtTheIndexTolvaneActivated) {
    for (const auto& runtime : followed) Install(runtime);
    const std::vector<std::string> names = ListedNames();
    ASSERT_EQ(names.size(), std::size(followed));

    // Twice round, so that every switch leads away from a runtime the loader has just used.
    for (int round = 0; round < 2; ++round) {
        for (size_t index = 0; index < names.size(); ++index) {
            SCOPED_TRACE("index " + std::to_string(index) + ", listed as " + names[index]);
            Activate(index);
            const ChildResult result = RunApplication();
            EXPECT_EQ(result.exitCode, 0u) << result.output;
            EXPECT_EQ(WithoutLineEnd(result.output), names[index]);
        }
    }
}

TEST_F(OpenXrLoaderTest, DoesNotFollowSomeManifestsThatTolvaneLists) {
    for (const auto& runtime : notFollowed) Install(runtime);
    const std::vector<std::string> names = ListedNames();
    ASSERT_EQ(names.size(), std::size(notFollowed));

    for (const auto& runtime : notFollowed) {
        SCOPED_TRACE(runtime.name);
        const auto listed = std::find(names.begin(), names.end(), runtime.name);
        ASSERT_NE(listed, names.end());
        Activate(static_cast<size_t>(listed - names.begin()));
        ExpectActiveIs(manifests[runtime.name]);  // Tolvane did its part
        const ChildResult result = RunApplication();
        EXPECT_EQ(result.exitCode, 1u) << result.output;
        EXPECT_EQ(LastLine(result.output), runtimeUnavailable) << result.output;
        EXPECT_NE(result.output.find(runtime.loaderSays), std::string::npos) << result.output;
    }
}

// A script's way: tolvanectl picks the runtime by a part of its name, and the loader follows.
TEST_F(OpenXrLoaderTest, ReachesTheRuntimeTolvanectlSetByName) {
    for (const auto& runtime : followed) Install(runtime);
    for (int round = 0; round < 2; ++round) {
        for (const auto& runtime : followed) {
            SCOPED_TRACE(runtime.name);
            const ChildResult set = RunChild(Quoted(tolvanectlPath) + L" set " + Widen(runtime.id), {std::string()});
            ASSERT_TRUE(set.finished);
            EXPECT_EQ(set.exitCode, 0u) << set.output;
            ExpectActiveIs(manifests[runtime.name]);
            const ChildResult result = RunApplication();
            EXPECT_EQ(result.exitCode, 0u) << result.output;
            EXPECT_EQ(WithoutLineEnd(result.output), runtime.name);
        }
    }
}

// The other side of the bare file name: the loader finds it on the DLL search path, which
// starts at the application's own folder.
TEST_F(OpenXrLoaderTest, FindsABareLibraryNameBesideTheApplication) {
    const FakeRuntime& bare = notFollowed[0];
    ASSERT_EQ(bare.libraryPath, LibraryPath::Bare);
    Install(bare);
    const std::string appFolder = dir.PathOf("Application");
    CreateDirectoryTree(appFolder);
    const std::wstring appCopy = Widen(appFolder) + L"\\print_runtime_name.exe";
    const std::wstring appSource = applicationPath.substr(0, applicationPath.rfind(L'\\'));
    ASSERT_TRUE(CopyFileW(applicationPath.c_str(), appCopy.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((appSource + L"\\openxr_loader.dll").c_str(), Widen(appFolder + "\\openxr_loader.dll").c_str(),
                          FALSE));
    Activate(0);
    EXPECT_EQ(LastLine(RunApplication(appCopy).output), runtimeUnavailable);

    CopyFake(std::string("fake_runtime_") + bare.id + ".dll", appFolder);
    const ChildResult result = RunApplication(appCopy);
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    EXPECT_EQ(WithoutLineEnd(result.output), bare.name);
}

}  // namespace
