#pragma once
// Text on a standard stream of a console program, shown correctly wherever it goes: on a
// console through the wide console functions, so every character shows whatever the console's
// code page; redirected to a file or a pipe, as UTF-8 without a byte-order mark. Lines end in
// CR LF either way.

#include <windows.h>

#include <string_view>

#include "platform/base/text_sink.hpp"

class StandardText final : public TextSink {
public:
    // The process's standard output or standard error, as the process was given it. A stream
    // the process has none of (a detached start without handles) swallows what it is given.
    static StandardText Output();
    static StandardText Error();

    // A borrowed handle; it is never closed here.
    explicit StandardText(HANDLE handle);

    bool IsConsole() const { return console; }
    // The console window's width; 80 when the console does not say.
    std::optional<size_t> Columns() const override;

    // Writes `utf8` whole: "\n" becomes CR LF, bytes that are no UTF-8 become U+FFFD. Raises
    // EInOutError with the system's text when the target refuses it (a closed pipe, a full
    // disk).
    void Write(std::string_view utf8) override;

private:
    void WriteToConsole(std::wstring_view text);
    void WriteBytes(std::string_view bytes);

    HANDLE handle;
    bool console;
};
