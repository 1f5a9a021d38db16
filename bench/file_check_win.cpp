// Times the ways of telling a file on a disk from a device, under the system it runs on, for
// scripts/bench: the path's text alone (NamesDevice), FileExists as the manifest reader calls
// it (the text, then the attributes), and opening the path to ask the handle's type. Discovery
// runs the test three times per runtime. Prints one line per path and way:
// "path <label> way <name> us <median microseconds per call>".
//
//     file_check.exe C:\bench-files

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/path_text.hpp"
#include "platform/os/file_ops.hpp"
#include "platform/os/wide_win.hpp"

namespace {

bool OpenAndAskTheType(const std::string& path) {
    const HANDLE file = CreateFileW(Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    const bool isFile = GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
                        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    CloseHandle(file);
    return isFile;
}

// The median over nine rounds of the time per call in a round of `calls`.
template <typename Test>
double MedianMicroseconds(Test test, const std::string& path, int calls) {
    std::vector<double> rounds;
    for (int round = 0; round < 9; ++round) {
        int found = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) found += test(path) ? 1 : 0;
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        rounds.push_back(spent.count() / calls);
        if (found < 0) std::puts("");  // keeps the calls from being left out
    }
    std::nth_element(rounds.begin(), rounds.begin() + 4, rounds.end());
    return rounds[4];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: file_check FOLDER\n");
        return 2;
    }
    const std::string folder = Narrow(argv[1]);
    CreateDirectoryW(argv[1], nullptr);
    const std::string file = folder + "\\runtime.dll";
    CloseHandle(CreateFileW(Widen(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));

    const struct {
        const char* label;
        std::string path;
    } paths[] = {
        {"file", file},
        {"missing", folder + "\\missing.dll"},
        {"folder", folder},
        {"device", folder + "\\nul.dll"},
    };
    const struct {
        const char* name;
        bool (*test)(const std::string&);
        int calls;
    } ways[] = {
        {"name", [](const std::string& path) { return !NamesDevice(path); }, 20000},
        {"file_exists", FileExists, 2000},
        {"open", OpenAndAskTheType, 200},
    };
    for (const auto& path : paths) {
        for (const auto& way : ways) {
            std::printf("path %s way %s us %.2f\n", path.label, way.name,
                        MedianMicroseconds(way.test, path.path, way.calls));
        }
    }
    DeleteFileW(Widen(file).c_str());
    RemoveDirectoryW(argv[1]);
    return 0;
}
