// Each kind of error becomes its exit code and one line per message on standard error, each
// starting with the program's name.

#include "ctl/cli/error_report.hpp"

#include <gtest/gtest.h>

#include "ctl/cli/command_failure.hpp"

namespace {

// The error is wrapped in an exception_ptr so that ReportError receives it the same way it would
// after catching a thrown error.
template <typename E>
ErrorReport Report(E error) {
    return ReportError(std::make_exception_ptr(std::move(error)));
}

// Each row checks both the exit code and the exact text on standard error. Every message line,
// including each detail line of a command failure, gets its own "tolvanectl: " prefix. Registry
// error 5 maps to AccessDenied and adds the advice to run as administrator. Error 1021 gets no
// advice and maps to SystemFailure. std::bad_alloc gets a fixed message.
TEST(ErrorReport, EachKindHasItsExitCode) {
    const struct {
        ErrorReport report;
        ExitCode code;
        std::string text;
    } cases[] = {
        {Report(EUsageError("unknown option '--x'")), ExitCode::Usage, "tolvanectl: unknown option '--x'\n"},
        {Report(ECommandFailure(ExitCode::NoSuchRuntime, "\"s\" matches 2 runtimes", {"  0  A", "  1  B"})),
         ExitCode::NoSuchRuntime, "tolvanectl: \"s\" matches 2 runtimes\ntolvanectl:   0  A\ntolvanectl:   1  B\n"},
        {Report(ECommandFailure(ExitCode::NotUsable, "not usable")), ExitCode::NotUsable, "tolvanectl: not usable\n"},
        {Report(ERegistryException("Failed to open key \"K\" for writing: Access denied.", 5)), ExitCode::AccessDenied,
         "tolvanectl: Failed to open key \"K\" for writing: Access denied. An elevated prompt is needed: run "
         "tolvanectl as administrator.\n"},
        {Report(ERegistryException("Failed to set data for value \"ActiveRuntime\"", 1021)), ExitCode::SystemFailure,
         "tolvanectl: Failed to set data for value \"ActiveRuntime\"\n"},
        {Report(EInOutError("Cannot write the output: The pipe has been ended.")), ExitCode::SystemFailure,
         "tolvanectl: Cannot write the output: The pipe has been ended.\n"},
        {Report(std::bad_alloc()), ExitCode::SystemFailure, "tolvanectl: out of memory\n"},
        {Report(ECommandFailure(ExitCode::NoSuchRuntime, "no runtime is called \"a\nb\"")), ExitCode::NoSuchRuntime,
         "tolvanectl: no runtime is called \"a\xE2\x90\x8A" "b\"\n"},  // a line break stays out of the line
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.report.code, c.code) << c.text;
        EXPECT_EQ(c.report.text, c.text);
    }
}

}  // namespace
