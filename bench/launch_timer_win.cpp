// Times programs as a user starts them, for scripts/bench. For each runtime count it registers
// that many runtimes (a manifest and a library each, under `folder`) in
// HKLM\Software\Khronos\OpenXR\1 and starts every program `runs` times, taking turns.
//
// Each child starts as from a shortcut or a shell: detached from the timer's console, so that a
// program that allocates a console gets a new console host, and with Wine's desktop process
// already running, as a real desktop is (the timer holds a window of its own for the whole run;
// under Wine the desktop process otherwise starts with each windowed child and ends with it).
//
//     launch_timer.exe console RUNS FOLDER COUNTS CWD PROGRAM...
//         Each program's time from CreateProcess to its end, with standard input empty (NUL) and
//         standard output discarded, started in the folder CWD ("-": the timer's own). Prints
//         "console runtimes <n> program <i> median_ms <m> listed <k>", where `listed` counts
//         the entry lines ("<index> : <name>") of one extra run whose output is kept.
//     launch_timer.exe window RUNS FOLDER COUNTS PROGRAM...
//         Each program's time from CreateProcess until its first top-level window is visible
//         and the process waits for input; the window is then closed. Prints "window runtimes
//         <n> program <i> median_ms <m> items <k>", where `items` is the number of items in the
//         window's first combo box, read across the process boundary.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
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

HANDLE OpenNul(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
}

double Seconds(const LARGE_INTEGER& begin, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - begin.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Starts `commandLine` detached, as from a shortcut; with standard handles when `output` is
// given (input then reads as empty).
PROCESS_INFORMATION Start(const std::wstring& commandLine, HANDLE output, const wchar_t* cwd) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    HANDLE input = nullptr;
    if (output) {
        input = OpenNul(GENERIC_READ);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION info{};
    std::wstring line = commandLine;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, output != nullptr, DETACHED_PROCESS, nullptr, cwd,
                        &startup, &info)) {
        Fail("cannot start a program");
    }
    if (input) CloseHandle(input);
    return info;
}

void Release(PROCESS_INFORMATION& info) {
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// Console mode: from CreateProcess to the end of the process.
double RunToEnd(const std::wstring& commandLine, HANDLE output, const wchar_t* cwd) {
    LARGE_INTEGER begin, end;
    QueryPerformanceCounter(&begin);
    PROCESS_INFORMATION info = Start(commandLine, output, cwd);
    WaitForSingleObject(info.hProcess, INFINITE);
    QueryPerformanceCounter(&end);
    Release(info);
    return Seconds(begin, end);
}

struct WindowSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
    search->found = window;
    return FALSE;
}

HWND VisibleWindowOf(DWORD processId) {
    WindowSearch search{processId, nullptr};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK FindComboBox(HWND child, LPARAM parameter) {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (std::wcscmp(name, L"ComboBoxEx32") != 0 && std::wcscmp(name, L"ComboBox") != 0) return TRUE;
    *reinterpret_cast<HWND*>(parameter) = child;
    return FALSE;
}

struct WindowStart {
    double seconds = 0;
    int items = 0;
};

// Window mode: from CreateProcess until a window of the process is visible and the process
// waits for input. Then the window is closed, untimed.
WindowStart RunUntilShown(const std::wstring& commandLine) {
    WindowStart result;
    LARGE_INTEGER begin, end;
    QueryPerformanceCounter(&begin);
    PROCESS_INFORMATION info = Start(commandLine, nullptr, nullptr);
    HWND window = nullptr;
    // The message loop shows the window before it first waits, so once the process is idle the
    // window is there; the loop covers a system whose idle signal comes early or not at all.
    WaitForInputIdle(info.hProcess, 10000);
    for (int attempt = 0; attempt < 10000 && !(window = VisibleWindowOf(info.dwProcessId)); ++attempt) Sleep(1);
    QueryPerformanceCounter(&end);
    if (!window) Fail("no window was shown");
    result.seconds = Seconds(begin, end);

    HWND combo = nullptr;
    EnumChildWindows(window, FindComboBox, reinterpret_cast<LPARAM>(&combo));
    if (combo) result.items = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(info.hProcess, 1);
    Release(info);
    return result;
}

// The entry lines ("<index> : <name>") of one console run's output.
int ListedEntries(const std::wstring& commandLine, const std::wstring& folder, const wchar_t* cwd) {
    const std::wstring path = folder + L"\\output.txt";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    RunToEnd(commandLine, file, cwd);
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

std::vector<int> Counts(const wchar_t* list) {
    std::vector<int> counts;
    for (const wchar_t* p = list; *p != 0;) {
        counts.push_back(_wtoi(p));
        while (*p != 0 && *p != L',') ++p;
        if (*p == L',') ++p;
    }
    return counts;
}

double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool window = argc >= 2 && std::wcscmp(argv[1], L"window") == 0;
    const bool console = argc >= 2 && std::wcscmp(argv[1], L"console") == 0;
    const int firstProgram = console ? 6 : 5;
    if ((!window && !console) || argc <= firstProgram) {
        std::fprintf(stderr,
                     "usage: launch_timer console RUNS FOLDER COUNTS CWD PROGRAM...\n"
                     "       launch_timer window RUNS FOLDER COUNTS PROGRAM...\n");
        return 2;
    }
    const int runs = _wtoi(argv[2]);
    const std::wstring folder = argv[3];
    const std::vector<int> counts = Counts(argv[4]);
    const wchar_t* cwd = console && std::wcscmp(argv[5], L"-") != 0 ? argv[5] : nullptr;
    const std::vector<std::wstring> programs(argv + firstProgram, argv + argc);

    // Brings Wine's desktop process up now and keeps it for the whole run.
    const HWND desktopClient = CreateWindowExW(0, L"STATIC", L"launch_timer", 0, 0, 0, 1, 1, nullptr, nullptr,
                                               GetModuleHandleW(nullptr), nullptr);
    if (!desktopClient) Fail("cannot create the timer's window");
    HANDLE discard = OpenNul(GENERIC_WRITE);

    for (const int count : counts) {
        Register(folder, count);
        std::vector<std::vector<double>> times(programs.size());
        // One untimed start each first, for the file cache.
        for (int run = -1; run < runs; ++run) {
            for (size_t p = 0; p < programs.size(); ++p) {
                const double seconds =
                    window ? RunUntilShown(programs[p]).seconds : RunToEnd(programs[p], discard, cwd);
                if (run >= 0) times[p].push_back(seconds);
            }
        }
        for (size_t p = 0; p < programs.size(); ++p) {
            if (window) {
                std::printf("window runtimes %d program %zu median_ms %.2f items %d\n", count, p,
                            Median(times[p]) * 1000.0, RunUntilShown(programs[p]).items);
            } else {
                std::printf("console runtimes %d program %zu median_ms %.2f listed %d\n", count, p,
                            Median(times[p]) * 1000.0, ListedEntries(programs[p], folder, cwd));
            }
            std::fflush(stdout);
        }
    }
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, openXrKey);
    CloseHandle(discard);
    DestroyWindow(desktopClient);
    return 0;
}
