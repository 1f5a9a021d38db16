#pragma once
// A command that cannot do what it was asked, for a reason of its own exit code (no such
// runtime, one that is not usable). The message is one line; the details are more lines that
// help the user choose again (the candidates of an ambiguous name).

#include <string>
#include <utility>
#include <vector>

#include "ctl/cli/exit_code.hpp"
#include "platform/base/errors.hpp"

class ECommandFailure : public Exception {
public:
    ECommandFailure(ExitCode code, std::string message, std::vector<std::string> details = {})
        : Exception(std::move(message)), code(code), details(std::move(details)) {}

    ExitCode Code() const noexcept { return code; }
    const std::vector<std::string>& Details() const noexcept { return details; }

private:
    ExitCode code;
    std::vector<std::string> details;
};
