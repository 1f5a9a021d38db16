#pragma once
// Starting a real program as a child process, with its standard handles redirected to files, as
// a script or another program would start it.

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

struct ChildResult {
    DWORD exitCode = 0;
    std::string output;  // standard output's bytes, exactly as written
    std::string error;   // standard error's, when the options keep it apart
    bool finished = false;
};

struct ChildOptions {
    std::optional<std::string> input;  // standard input's bytes; nullopt: no standard input at all
    std::chrono::milliseconds timeout{30000};
    bool separateError = false;  // standard error into ChildResult::error, not with the output
};

// The Windows path of a file named by its Unix path (Wine maps Z: to the root).
std::wstring WindowsPathOfUnix(const std::string& unixPath);

// Runs `commandLine` (the program's path first, quoted as needed) and waits for it to end; a
// child still running at the timeout is terminated and reported as not finished.
ChildResult RunChild(const std::wstring& commandLine, const ChildOptions& options = {});

// The first visible top-level window of class `windowClass` that belongs to the process,
// waited for up to 30 s; nullptr when none appears.
HWND FindProcessWindow(DWORD processId, const wchar_t* windowClass);

// A window's whole text as WM_GETTEXT gives it, which also works across processes.
std::string WindowText(HWND window);

// A started child that the test talks to while it runs.
class RunningChild {
public:
    explicit RunningChild(const std::wstring& commandLine);
    ~RunningChild();
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    DWORD ProcessId() const { return info.dwProcessId; }
    // Waits for the end; nullopt when it is still running after `timeout`.
    std::optional<DWORD> Wait(std::chrono::milliseconds timeout);
    void Terminate();

private:
    PROCESS_INFORMATION info{};
};
