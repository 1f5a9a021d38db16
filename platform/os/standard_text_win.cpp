#include "platform/os/standard_text_win.hpp"

#include <algorithm>
#include <string>

#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "platform/os/system_error_win.hpp"
#include "platform/os/wide_win.hpp"

namespace {

bool IsUsable(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

[[noreturn]] void RaiseWriteError(DWORD code) {
    throw EInOutError("Cannot write the output: " + SystemErrorText(code));
}

}  // namespace

StandardText StandardText::Output() { return StandardText(GetStdHandle(STD_OUTPUT_HANDLE)); }

StandardText StandardText::Error() { return StandardText(GetStdHandle(STD_ERROR_HANDLE)); }

StandardText::StandardText(HANDLE handle) : handle(handle), console(false) {
    DWORD mode = 0;
    // Only a console's screen buffer has a console mode; files, pipes and NUL do not.
    console = IsUsable(handle) && GetConsoleMode(handle, &mode) != 0;
}

void StandardText::Write(std::string_view utf8) {
    if (!IsUsable(handle) || utf8.empty()) return;
    const std::string text = CrLfLineEnds(utf8);
    if (console) {
        WriteToConsole(Widen(text));
    } else {
        WriteBytes(WellFormedUtf8(text));
    }
}

void StandardText::WriteToConsole(std::wstring_view text) {
    // Older consoles refuse a single write of more than about 64 KB; pieces of 8192 units stay
    // well below that, and a piece never ends between the two halves of a surrogate pair.
    constexpr size_t piece = 8192;
    while (!text.empty()) {
        size_t count = std::min(piece, text.size());
        if (count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
        DWORD written = 0;
        if (!WriteConsoleW(handle, text.data(), static_cast<DWORD>(count), &written, nullptr)) {
            RaiseWriteError(GetLastError());
        }
        if (written == 0) RaiseWriteError(ERROR_WRITE_FAULT);
        text.remove_prefix(written);
    }
}

void StandardText::WriteBytes(std::string_view bytes) {
    // A pipe may take less than it is offered; what is left goes in the next call.
    while (!bytes.empty()) {
        const DWORD count = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), count, &written, nullptr)) RaiseWriteError(GetLastError());
        if (written == 0) RaiseWriteError(ERROR_WRITE_FAULT);
        bytes.remove_prefix(written);
    }
}

std::optional<size_t> StandardText::Columns() const {
    if (!console) return std::nullopt;
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handle, &info) || info.srWindow.Right < info.srWindow.Left) return 80;
    return static_cast<size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}
