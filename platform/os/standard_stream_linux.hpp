#pragma once
// Text on a standard stream of a Linux process: UTF-8 as it is, "\n" line ends.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/base/text_sink.hpp"

class StandardStream final : public TextSink {
public:
    static StandardStream Output() { return StandardStream(1); }
    static StandardStream Error() { return StandardStream(2); }

    // Writes all of `utf8`, again after an interrupted or partial write. Raises EInOutError with
    // the system's text when the stream refuses it (a closed pipe, a full disk).
    void Write(std::string_view utf8) override;
    // The terminal's width when the stream is one (TIOCGWINSZ), else nullopt: a file or a pipe.
    std::optional<size_t> Columns() const override;

private:
    explicit StandardStream(int fd) : fd(fd) {}
    int fd;
};
