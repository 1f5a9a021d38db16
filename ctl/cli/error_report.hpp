#pragma once
// The one place where an error that ended a command becomes its exit code and its lines on
// standard error. Every line starts with "tolvanectl: " and holds no line break of its own.

#include <exception>
#include <string>

#include "ctl/cli/exit_code.hpp"

struct ErrorReport {
    ExitCode code = ExitCode::SystemFailure;
    std::string text;  // the lines, each ending in "\n"
};

// ECommandFailure: its code, its message and its details. EUsageError: 2. ERegistryException
// with the system's code 5 (access denied): 4, with a note that an elevated prompt is needed.
// Any other error: 1, with its message.
ErrorReport ReportError(std::exception_ptr error);
