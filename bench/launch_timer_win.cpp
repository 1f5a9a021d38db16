// Times programs from their start to their end under the system they run on, for
// scripts/bench. For each runtime count it registers that many runtimes (a manifest and a
// library each, under `folder`) in HKLM\Software\Khronos\OpenXR\1 and starts every program
// `runs` times, taking turns, with standard input empty (NUL) and standard output discarded.
// Prints one line per count and program: "runtimes <n> program <i> median_ms <m> listed <k>",
// where `listed` counts the entry lines of one extra run whose output is kept.
//
//     launch_timer.exe 15 C:\bench 0,10,100,1000 "Z:\...\Tolvane.exe list" "Z:\...\trivial.exe"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const wchar_t openXrKey[] = L"Software\\Khronos\\OpenXR\\1";

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "launch_timer: %s (error %lu)\n", what, GetLastError());
    std::exit(1);
}

void WriteFileText(const std::wstring& path, const std::string& text) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) Fail("cannot write a manifest");
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Replaces whatever is registered by `count` runtimes, the first of them active.
void Register(const std::wstring& folder, int count) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, openXrKey);
    HKEY available = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, (std::wstring(openXrKey) + L"\\AvailableRuntimes").c_str(), 0,
                        nullptr, 0, KEY_ALL_ACCESS, nullptr, &available, nullptr) != ERROR_SUCCESS) {
        Fail("cannot create the registry key");
    }
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring first;
    for (int i = 0; i < count; ++i) {
        const std::wstring dir = folder + L"\\rt" + std::to_wstring(i);
        CreateDirectoryW(dir.c_str(), nullptr);
        const std::wstring manifest = dir + L"\\openxr_runtime.json";
        WriteFileText(dir + L"\\runtime.dll", "");
        WriteFileText(
            manifest,
            "{\r\n    \"file_format_version\": \"1.0.0\",\r\n    \"runtime\": {\r\n"
            "        \"name\": \"Bench Runtime " +
                std::to_string(i) +
                "\",\r\n"
                "        \"library_path\": \".\\\\runtime.dll\",\r\n"
                "        \"functions\": { \"xrNegotiateLoaderRuntimeInterface\": \"xrNegotiate\" }\r\n"
                "    }\r\n}\r\n");
        const DWORD zero = 0;
        RegSetValueExW(available, manifest.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero),
                       sizeof zero);
        if (i == 0) first = manifest;
    }
    RegCloseKey(available);
    if (!first.empty()) {
        HKEY key = nullptr;
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, openXrKey, 0, KEY_ALL_ACCESS, &key);
        RegSetValueExW(key, L"ActiveRuntime", 0, REG_SZ, reinterpret_cast<const BYTE*>(first.c_str()),
                       static_cast<DWORD>((first.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
}

HANDLE Inheritable(HANDLE handle) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

// Starts the command line and waits for its end; the seconds it took.
double RunOnce(const std::wstring& commandLine, HANDLE output) {
    HANDLE input = Inheritable(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, 0, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION info{};
    std::wstring line = commandLine;
    LARGE_INTEGER frequency, begin, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        Fail("cannot start a program");
    }
    WaitForSingleObject(info.hProcess, INFINITE);
    QueryPerformanceCounter(&end);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    CloseHandle(input);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The entry lines ("<index> : <name>") of one run's output.
int ListedEntries(const std::wstring& commandLine, const std::wstring& folder) {
    const std::wstring path = folder + L"\\output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    RunOnce(commandLine, file);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    std::string text;
    char buffer[65536];
    DWORD count = 0;
    while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) text.append(buffer, count);
    CloseHandle(file);
    int entries = 0;
    for (size_t at = text.find(" : "); at != std::string::npos; at = text.find(" : ", at + 3)) ++entries;
    return entries;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: launch_timer RUNS FOLDER COUNTS PROGRAM...\n");
        return 2;
    }
    const int runs = _wtoi(argv[1]);
    const std::wstring folder = argv[2];
    std::vector<int> counts;
    for (const wchar_t* p = argv[3]; *p != 0;) {
        counts.push_back(_wtoi(p));
        while (*p != 0 && *p != L',') ++p;
        if (*p == L',') ++p;
    }
    const std::vector<std::wstring> programs(argv + 4, argv + argc);
    HANDLE discard = Inheritable(CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
    for (const int count : counts) {
        Register(folder, count);
        for (const std::wstring& program : programs) RunOnce(program, discard);  // warm the file cache
        std::vector<std::vector<double>> times(programs.size());
        for (int run = 0; run < runs; ++run) {
            for (size_t p = 0; p < programs.size(); ++p) times[p].push_back(RunOnce(programs[p], discard));
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            std::sort(times[p].begin(), times[p].end());
            const double median = times[p][times[p].size() / 2];
            std::printf("runtimes %d program %zu median_ms %.2f listed %d\n", count, p, median * 1000.0,
                        ListedEntries(programs[p], folder));
            std::fflush(stdout);
        }
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, openXrKey);
    CloseHandle(discard);
    return 0;
}
