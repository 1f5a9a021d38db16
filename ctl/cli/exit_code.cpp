/*
 * Holds the table behind exitCodeMeanings, which General searches. The wording of codes 1 and 4
 * comes from whichever of exit_code_win.cpp or exit_code_linux.cpp is built with it.
 */
#include "ctl/cli/exit_code.hpp"

namespace {

const ExitCodeMeaning meanings[] = {
    {ExitCode::Done, "done"},
    {ExitCode::SystemFailure, systemFailureMeaning},
    {ExitCode::Usage, "usage error"},
    {ExitCode::NoSuchRuntime, "no such runtime, or more than one"},
    {ExitCode::AccessDenied, accessDeniedMeaning},
    {ExitCode::NotUsable, "runtime not usable or the loader rejects it, and no --force"},
    {ExitCode::FoundError, "doctor: a finding is an error"},
    {ExitCode::GaveUp, "guard: another program keeps taking it back"},
};

}  // namespace

const std::span<const ExitCodeMeaning> exitCodeMeanings = meanings;
