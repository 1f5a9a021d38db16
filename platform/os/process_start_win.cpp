/*
 * Finds a program and runs it as a child that inherits this process's standard handles, then waits
 * for its exit code. RunProgram picks the handles and may let the console go. A console control
 * handler is in place for the wait, and the IgnoredInterrupts object's lifetime removes it again,
 * even when the start fails.
 */
#include "platform/os/process_start_win.hpp"

#include <vector>

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/unique_handle_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// Handlers are called on a thread of their own; TRUE tells the console the event was handled,
// so this process lives on until the program it waits for has ended.
BOOL WINAPI LetTheProgramDecide(DWORD event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

class IgnoredInterrupts {
public:
    IgnoredInterrupts() { SetConsoleCtrlHandler(LetTheProgramDecide, TRUE); }
    ~IgnoredInterrupts() { SetConsoleCtrlHandler(LetTheProgramDecide, FALSE); }
    IgnoredInterrupts(const IgnoredInterrupts&) = delete;
    IgnoredInterrupts& operator=(const IgnoredInterrupts&) = delete;
};

bool IsConsoleHandle(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode succeeds only on a console handle, which tells a console apart from a
    // redirected file or pipe.
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// The standard handle to hand on, made inheritable: only inherited handles are valid in the
// program, whatever STARTUPINFO names.
HANDLE HandOn(DWORD which, ConsoleUse console) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return nullptr;
    if (console == ConsoleUse::Release && IsConsoleHandle(handle)) return nullptr;
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    return handle;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& program) {
    const std::wstring name = Widen(program);
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = SearchPathW(nullptr, name.c_str(), L".exe", static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
        if (length == 0) return std::nullopt;
        // On success SearchPathW returns the length without the terminator. When the buffer is too
        // short, it returns the size needed including the terminator. For a 300-character path in
        // 260 slots it returns 301, so the buffer grows to 301 and the next call returns 300.
        if (length < buffer.size()) {
            const std::wstring found(buffer.data(), length);
            const DWORD attributes = GetFileAttributesW(found.c_str());
            // SearchPathW may also find a folder of that name, which is not a program.
            if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return std::nullopt;
            return Narrow(found);
        }
        buffer.resize(length);
    }
}

bool OwnsConsoleAlone() {
    DWORD processes[2];
    // With two slots, a count of 1 means this process is alone. With more processes attached, the
    // call returns their number, which is never 1.
    return GetConsoleWindow() != nullptr && GetConsoleProcessList(processes, 2) == 1;
}

DWORD RunProgram(const std::string& path, const std::string& commandLine, ConsoleUse console) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = HandOn(STD_INPUT_HANDLE, console);
    startup.hStdOutput = HandOn(STD_OUTPUT_HANDLE, console);
    startup.hStdError = HandOn(STD_ERROR_HANDLE, console);
    // The console is let go only after HandOn has checked which handles are the console's.
    if (console == ConsoleUse::Release) FreeConsole();

    const std::wstring application = Widen(path);
    // CreateProcessW may write into the command line buffer, so it gets a writable copy.
    std::wstring line = Widen(commandLine);
    PROCESS_INFORMATION info{};
    const IgnoredInterrupts ignored;
    if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, nullptr,
                        nullptr, &startup, &info))
        throw Exception("Failed to start \"" + path + "\": " + SystemErrorText(GetLastError()));
    const UniqueHandle process(info.hProcess), thread(info.hThread);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code))
        throw Exception("Failed to read the exit code of \"" + path + "\": " + SystemErrorText(GetLastError()));
    return code;
}
