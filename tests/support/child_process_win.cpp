/*
 * Starts test programs as child processes whose standard handles are files in the temporary
 * folder, either running one to its end (RunChild) or keeping one alive for the test to query
 * (RunningChild), and finds a child's window and reads its text. Handles given to a child are
 * opened inheritable and passed through CreateProcessW, and the parent drops its own copies after
 * the start. Captured output is read back by reopening the file by path, which works while the
 * child still writes because every open shares read, write and delete. StartProcess retries a
 * start that fails with ERROR_INTERNAL_ERROR.
 */
#include "tests/support/child_process_win.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "platform/os/unique_handle_win.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

// Asks the system for a unique, newly created empty file in the temporary folder, named with the
// prefix "tvc"; callers then reopen it by that name.
std::wstring TempFileName() {
    wchar_t folder[MAX_PATH], file[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    GetTempFileNameW(folder, L"tvc", 0, file);
    return file;
}

UniqueFile OpenInheritable(const std::wstring& path, DWORD access, DWORD disposition) {
    // bInheritHandle TRUE lets the handle pass to a child started with inheritHandles TRUE; the
    // sharing flags let ReadAll open the same file while the child still writes to it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return UniqueFile(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  &inherit, disposition, FILE_ATTRIBUTE_TEMPORARY, nullptr));
}

std::string ReadAll(const std::wstring& path) {
    std::string bytes;
    UniqueFile reader(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    char buffer[4096];
    // Reads 4096-byte chunks until ReadFile fails or reports zero bytes, which marks the end of
    // the file.
    DWORD read = 0;
    while (ReadFile(reader.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

std::string ReadAndDelete(const std::wstring& path) {
    std::string bytes = ReadAll(path);
    // The file is deleted only once its bytes are in memory.
    DeleteFileW(path.c_str());
    return bytes;
}

// Under a heavily loaded machine Wine's server now and then fails a process start with
// ERROR_INTERNAL_ERROR before the program has run at all; a start that fails so is tried again,
// since nothing of the program under test has happened yet. Every other failure stands.
bool StartProcess(std::wstring commandLine, BOOL inheritHandles, DWORD flags, STARTUPINFOW& startup,
                  PROCESS_INFORMATION& info) {
    // Attempts 0, 1 and 2 make at most three starts, with 200 ms between them.
    for (int attempt = 0;; ++attempt) {
        // CreateProcessW may write into the command line buffer, so each attempt gets a fresh
        // copy.
        std::wstring line = commandLine;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, inheritHandles, flags, nullptr, nullptr, &startup,
                           &info))
            return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 2) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

}  // namespace

// Prefixes the drive and turns each slash into a backslash: "/tmp/a.txt" becomes "Z:\tmp\a.txt".
std::wstring WindowsPathOfUnix(const std::string& unixPath) {
    std::wstring path = L"Z:" + Widen(unixPath);
    for (auto& c : path) {
        if (c == L'/') c = L'\\';
    }
    return path;
}

ChildResult RunChild(const std::wstring& commandLine, const ChildOptions& options) {
    const std::wstring outputPath = TempFileName();
    UniqueFile output = OpenInheritable(outputPath, GENERIC_WRITE, CREATE_ALWAYS);
    // Without separateError no error file is made and standard error shares the output handle.
    const std::wstring errorPath = options.separateError ? TempFileName() : std::wstring();
    UniqueFile error = options.separateError ? OpenInheritable(errorPath, GENERIC_WRITE, CREATE_ALWAYS) : UniqueFile();

    std::wstring inputPath;
    UniqueFile input;
    if (options.input) {
        inputPath = TempFileName();
        {
            // The input goes in through a non-inheritable writer that closes at the end of this
            // block, before the inheritable read handle opens, so all the bytes are in the file
            // before the child starts.
            UniqueFile writer(CreateFileW(inputPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
            DWORD written = 0;
            WriteFile(writer.get(), options.input->data(), static_cast<DWORD>(options.input->size()), &written,
                      nullptr);
        }
        input = OpenInheritable(inputPath, GENERIC_READ, OPEN_EXISTING);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // With no input option the child gets a null standard input rather than an empty file.
    startup.hStdInput = options.input ? input.get() : nullptr;
    startup.hStdOutput = output.get();
    startup.hStdError = options.separateError ? error.get() : output.get();

    PROCESS_INFORMATION info{};
    if (!StartProcess(commandLine, TRUE, 0, startup, info)) {
        throw std::runtime_error("cannot start " + Narrow(commandLine) + ": " + SystemErrorText(GetLastError()));
    }
    UniqueHandle process(info.hProcess), thread(info.hThread);
    // Once the child holds its inherited copies, the parent's handles are closed so that it keeps
    // no file open while the child runs.
    output.reset();
    error.reset();
    input.reset();

    ChildResult result;
    // On timeout the child is terminated with exit code 99 and finished stays false.
    const DWORD waited = WaitForSingleObject(process.get(), static_cast<DWORD>(options.timeout.count()));
    result.finished = waited == WAIT_OBJECT_0;
    if (!result.finished) TerminateProcess(process.get(), 99);
    // Waits up to 5 s more so the exit code and the files are final before they are read; after a
    // normal end this returns at once.
    WaitForSingleObject(process.get(), 5000);
    GetExitCodeProcess(process.get(), &result.exitCode);

    result.output = ReadAndDelete(outputPath);
    if (options.separateError) result.error = ReadAndDelete(errorPath);
    // The input handle was closed after the start, so the file can be deleted here.
    if (!inputPath.empty()) DeleteFileW(inputPath.c_str());
    return result;
}

// Polls up to 300 times, 100 ms apart, scanning every top-level window of the class on each pass
// and returning the first visible one whose owning process is processId.
HWND FindProcessWindow(DWORD processId, const wchar_t* windowClass) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        HWND found = nullptr;
        while ((found = FindWindowExW(nullptr, found, windowClass, nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(found, &owner);
            if (owner == processId && IsWindowVisible(found)) return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}

std::string WindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    // One extra character for the terminator WM_GETTEXT writes; a negative length is taken as
    // zero.
    std::wstring text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const LRESULT copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    // Cuts the buffer to the characters actually copied, never more than the length first
    // reported, so text that grew in between is cut at that length.
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
    return Narrow(text);
}

// Without captureOutput no handles are redirected or inherited; with it, both files stay open here
// only until the constructor returns, after the start.
RunningChild::RunningChild(const std::wstring& commandLine, const RunningOptions& options) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    UniqueFile output, error;
    if (options.captureOutput) {
        outputPath = TempFileName();
        errorPath = TempFileName();
        output = OpenInheritable(outputPath, GENERIC_WRITE, CREATE_ALWAYS);
        error = OpenInheritable(errorPath, GENERIC_WRITE, CREATE_ALWAYS);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output.get();
        startup.hStdError = error.get();
    }
    if (!StartProcess(commandLine, options.captureOutput, options.creationFlags, startup, info)) {
        throw std::runtime_error("cannot start " + Narrow(commandLine) + ": " + SystemErrorText(GetLastError()));
    }
}

// A child still running is terminated first, and only then are the temporary files deleted.
RunningChild::~RunningChild() {
    if (info.hProcess) {
        if (!Wait(std::chrono::milliseconds(0))) Terminate();
        CloseHandle(info.hProcess);
        CloseHandle(info.hThread);
    }
    if (!outputPath.empty()) DeleteFileW(outputPath.c_str());
    if (!errorPath.empty()) DeleteFileW(errorPath.c_str());
}

// Rereads the whole file on each call, so it returns everything written so far.
std::string RunningChild::Output() const { return outputPath.empty() ? std::string() : ReadAll(outputPath); }

std::string RunningChild::Error() const { return errorPath.empty() ? std::string() : ReadAll(errorPath); }

// The text is checked before the deadline, so even a zero timeout gets one check.
bool RunningChild::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (Output().find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

std::optional<DWORD> RunningChild::Wait(std::chrono::milliseconds timeout) {
    // A zero timeout only tests whether the child has ended, which the destructor relies on.
    if (WaitForSingleObject(info.hProcess, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(info.hProcess, &code);
    return code;
}

void RunningChild::Terminate() {
    // Exit code 99, as in RunChild; the wait of up to 5 s lets the end take effect before the
    // caller goes on.
    TerminateProcess(info.hProcess, 99);
    WaitForSingleObject(info.hProcess, 5000);
}
