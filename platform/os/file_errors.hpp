#pragma once
// The errors of the file operations, worded once for the Win32 and the POSIX side; `reason` is
// the system's text for what went wrong.

#include <cstdint>
#include <string>

#include "platform/base/errors.hpp"

[[noreturn]] inline void RaiseFileOpenError(const std::string& path, const std::string& reason) {
    throw EFileOpenError("Unable to open file \"" + path + "\": " + reason);
}

[[noreturn]] inline void RaiseFileReadError(const std::string& path, const std::string& reason) {
    throw Exception("Unable to read file \"" + path + "\": " + reason);
}

[[noreturn]] inline void RaiseFileTooLarge(const std::string& path, uint64_t maxBytes) {
    constexpr uint64_t mebibyte = uint64_t{1} << 20;
    const std::string limit = maxBytes % mebibyte == 0 && maxBytes > 0 ? std::to_string(maxBytes / mebibyte) + " MiB"
                                                                      : std::to_string(maxBytes) + " bytes";
    RaiseFileOpenError(path, "the file is larger than " + limit);
}

[[noreturn]] inline void RaiseNotAFile(const std::string& path) {
    RaiseFileOpenError(path, "it is a device, not a file");
}
