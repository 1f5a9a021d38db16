#pragma once
// The exit codes of tolvanectl, one meaning each, so that a script can tell what went wrong
// without reading the message. Later commands add their own codes at the end of the table.

#include <span>
#include <string_view>

enum class ExitCode : int {
    Done = 0,
    SystemFailure = 1,  // a registry or file error; the message carries the system's text
    Usage = 2,          // an unknown command or option, a missing or surplus argument
    NoSuchRuntime = 3,  // <runtime> names no registered entry, or more than one
    AccessDenied = 4,   // the system refused access: an elevated prompt is needed
    NotUsable = 5,      // the runtime is not usable and --force was not given
    FoundError = 6,     // doctor: one of its findings is an error
    GaveUp = 7,         // guard: another program keeps taking "ActiveRuntime" back
};

struct ExitCodeMeaning {
    ExitCode code;
    std::string_view meaning;  // as --help and the README list it
};

// Every code with its meaning, as the program's --help lists them.
extern const std::span<const ExitCodeMeaning> exitCodeMeanings;

// The meanings in the words of the system it runs on (exit_code_win.cpp, exit_code_linux.cpp):
// what can fail, and who may write.
extern const std::string_view systemFailureMeaning;
extern const std::string_view accessDeniedMeaning;

// The meaning of `code` as the program's --help lists it.
inline ExitCodeMeaning General(ExitCode code) {
    for (const ExitCodeMeaning& meaning : exitCodeMeanings)
        if (meaning.code == code) return meaning;
    return {code, ""};
}
