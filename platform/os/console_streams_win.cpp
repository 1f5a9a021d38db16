#include "platform/os/console_streams_win.hpp"

#include <string>

#include "platform/base/errors.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

HANDLE Connect(HANDLE startup, DWORD which) {
    if (IsUsable(startup)) {
        // AllocConsole may have pointed the standard handle at the new console; the process's
        // own redirection wins.
        SetStdHandle(which, startup);
        return startup;
    }
    return GetStdHandle(which);
}

[[noreturn]] void RaiseIoError(const char* what, DWORD code) {
    throw EInOutError(std::string(what) + ": " + SystemErrorText(code));
}

std::string ToCodePage(std::string_view utf8, UINT codePage) {
    const std::wstring wide = Widen(utf8);
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace

StartupStdHandles StartupStdHandles::Capture() {
    return {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)};
}

ConsoleStreams::ConsoleStreams(const StartupStdHandles& startup)
    : input(Connect(startup.input, STD_INPUT_HANDLE)),
      output(Connect(startup.output, STD_OUTPUT_HANDLE)),
      outputCodePage(GetConsoleOutputCP()) {
    Connect(startup.error, STD_ERROR_HANDLE);
    // Without a console GetConsoleOutputCP gives 0, which the conversion reads as the ANSI
    // code page: the sensible fallback.
}

void ConsoleStreams::WriteLine(std::string_view utf8) {
    const std::string bytes = ToCodePage(utf8, outputCodePage) + "\r\n";
    DWORD written = 0;
    if (!WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
        RaiseIoError("Cannot write to the console", GetLastError());
    }
    if (written != bytes.size()) RaiseIoError("Cannot write to the console", ERROR_WRITE_FAULT);
}

void ConsoleStreams::ReadLine() {
    // One byte at a time: the text is thrown away, and nothing past the line end may be taken
    // from a pipe. The input code page does not matter for bytes that are never kept.
    char c = 0;
    DWORD read = 0;
    while (true) {
        if (!ReadFile(input, &c, 1, &read, nullptr)) {
            const DWORD code = GetLastError();
            if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF) return;  // the writer is gone
            RaiseIoError("Cannot read from the console", code);
        }
        if (read == 0 || c == '\r' || c == '\n') return;
    }
}
