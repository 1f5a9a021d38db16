#pragma once
// The exit codes of tolvanectl, one meaning each, so that a script can tell what went wrong
// without reading the message. Later commands add their own codes at the end of the table.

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

inline constexpr ExitCodeMeaning exitCodeMeanings[] = {
    {ExitCode::Done, "done"},
    {ExitCode::SystemFailure, "system failure (registry or file error)"},
    {ExitCode::Usage, "usage error"},
    {ExitCode::NoSuchRuntime, "no such runtime, or more than one"},
    {ExitCode::AccessDenied, "access denied: run from an elevated prompt"},
    {ExitCode::NotUsable, "runtime not usable or the loader rejects it, and no --force"},
    {ExitCode::FoundError, "doctor: a finding is an error"},
    {ExitCode::GaveUp, "guard: another program keeps taking it back"},
};

// The meaning of `code` as the program's --help lists it.
constexpr ExitCodeMeaning General(ExitCode code) {
    for (const ExitCodeMeaning& meaning : exitCodeMeanings)
        if (meaning.code == code) return meaning;
    return {code, ""};
}
