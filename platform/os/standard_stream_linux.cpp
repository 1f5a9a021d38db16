/*
 * Writes text to file descriptor 1 or 2 with write(2) and reports the terminal's width. Partial
 * writes and EINTR are retried until every byte is out.
 */
#include "platform/os/standard_stream_linux.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/base/errors.hpp"

void StandardStream::Write(std::string_view utf8) {
    while (!utf8.empty()) {
        const ssize_t written = write(fd, utf8.data(), utf8.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            // Any descriptor other than 1 is worded as the standard error.
            throw EInOutError(std::string("Unable to write to the standard ") + (fd == 1 ? "output" : "error") + ": " +
                              std::strerror(errno));
        }
        utf8.remove_prefix(static_cast<size_t>(written));
    }
}

std::optional<size_t> StandardStream::Columns() const {
    winsize size{};
    // A width of zero counts as unknown.
    if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}
