#pragma once
// The errors of the file operations, worded once for the Win32 and the POSIX side; `reason` is
// the system's text for what went wrong.

#include <string>

#include "platform/base/errors.hpp"

[[noreturn]] inline void RaiseFileOpenError(const std::string& path, const std::string& reason) {
    throw EFileOpenError("Unable to open file \"" + path + "\": " + reason);
}

[[noreturn]] inline void RaiseFileReadError(const std::string& path, const std::string& reason) {
    throw Exception("Unable to read file \"" + path + "\": " + reason);
}
