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

inline std::string ByteCountText(uint64_t bytes) {
    constexpr uint64_t mebibyte = uint64_t{1} << 20;
    return bytes % mebibyte == 0 && bytes > 0 ? std::to_string(bytes / mebibyte) + " MiB" : std::to_string(bytes) + " bytes";
}

[[noreturn]] inline void RaiseFileTooLarge(const std::string& path, uint64_t maxBytes) {
    RaiseFileOpenError(path, "the file is larger than " + ByteCountText(maxBytes));
}

[[noreturn]] inline void RaiseReadBoundPassed(const std::string& path, uint64_t maxBytes) {
    RaiseFileReadError(path, "reading it needs more than " + ByteCountText(maxBytes));
}

[[noreturn]] inline void RaiseNotAFile(const std::string& path) {
    RaiseFileOpenError(path, "it is a device, not a file");
}
