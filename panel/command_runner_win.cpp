/*
 * Runs tolvanectl.exe from the panel's own folder in two ways. StartCommand launches a command and
 * returns at once with its process handle: elevated through ShellExecuteExW's "runas" verb, or as
 * a plain child process. CaptureCommandOutput runs a command as the user and blocks until the
 * child exits, returning everything it wrote to standard output. Both join the arguments, each
 * quoted by QuoteWindowsArgument, behind the quoted program path.
 */
#include "panel/command_runner_win.hpp"

#include <shellapi.h>

#include "platform/base/windows_command_line.hpp"
#include "platform/os/module_path_win.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/system_function_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// The shell, loaded when the first elevated command runs: a panel that only shows never pays
// for loading it, which takes longer than everything else its start needs.
BOOL ShellExecuteElevated(SHELLEXECUTEINFOW& info) {
    using ShellExecuteExFunction = BOOL(WINAPI*)(SHELLEXECUTEINFOW*);
    // Static, so shell32.dll is looked up once per process; if the lookup fails, every elevated
    // start reports an error.
    static const auto shellExecuteEx = LoadSystemFunction<ShellExecuteExFunction>(L"shell32.dll", "ShellExecuteExW");
    return shellExecuteEx && shellExecuteEx(&info);
}

std::string ArgumentsText(const std::vector<std::string>& arguments) {
    std::string text;
    // Each argument is quoted, and single spaces go only between arguments, never in front.
    for (const std::string& argument : arguments) text += (text.empty() ? "" : " ") + QuoteWindowsArgument(argument);
    return text;
}

}  // namespace

std::string TolvanectlPath() {
    std::string path = ModuleFileName();
    const size_t separator = path.find_last_of("\\/");
    // Keeps the folder with its trailing separator. With no separator the path is just
    // "tolvanectl.exe", relative to the current folder.
    path.resize(separator == std::string::npos ? 0 : separator + 1);
    return path + "tolvanectl.exe";
}

StartedCommand StartCommand(const PanelCommand& command) {
    StartedCommand started;
    const std::wstring program = Widen(TolvanectlPath());
    const std::wstring parameters = Widen(ArgumentsText(command.arguments));
    if (command.elevated) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // NOCLOSEPROCESS returns hProcess for the panel to wait on, and NOASYNC lets the call
        // finish before it returns. FLAG_NO_UI stops the shell showing its own error box, so the
        // failure becomes status text instead.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = L"runas";
        info.lpFile = program.c_str();
        info.lpParameters = parameters.c_str();
        info.nShow = SW_HIDE;
        // A declined prompt, or a launch that gives no process handle, leaves process empty and
        // takes error from GetLastError.
        if (ShellExecuteElevated(info) && info.hProcess) started.process.reset(info.hProcess);
        else started.error = SystemErrorText(GetLastError());
        return started;
    }
    // CreateProcessW may write into its command-line buffer, so it gets the mutable line.data()
    // and not a constant.
    std::wstring line = L"\"" + program + L"\" " + parameters;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info)) {
        started.error = SystemErrorText(GetLastError());
        return started;
    }
    // Only the process handle is kept, to wait on; the thread handle is closed at once.
    CloseHandle(info.hThread);
    started.process.reset(info.hProcess);
    return started;
}

std::optional<std::string> CaptureCommandOutput(const std::vector<std::string>& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return std::nullopt;
    UniqueHandle reading(readEnd), writing(writeEnd);
    // Only the write end is handed to the child; the panel keeps the read end for itself.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = Widen(TolvanectlPath());
    std::wstring line = L"\"" + program + L"\" " + Widen(ArgumentsText(arguments));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    // Only standard output is connected; the child's error output and input are left unset.
    startup.hStdError = nullptr;
    startup.hStdInput = nullptr;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &info))
        return std::nullopt;
    CloseHandle(info.hThread);
    UniqueHandle process(info.hProcess);
    // The panel's copy of the write end is closed before reading. Once the child exits, ReadFile
    // then stops instead of waiting on a pipe the panel itself keeps open.
    writing.reset();
    std::string output;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &read, nullptr) && read > 0) output.append(buffer, read);
    // The exit code is not read, so a command that fails still returns whatever it printed.
    WaitForSingleObject(info.hProcess, INFINITE);
    return output;
}
