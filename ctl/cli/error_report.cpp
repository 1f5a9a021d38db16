/*
 * Turns the exception that ended a command into its exit code and its lines for standard error.
 * ReportError rethrows the captured exception, and the first handler that matches picks the code
 * and the words. Each line goes through AddLine. Any handler that sets no code leaves the
 * ErrorReport default, SystemFailure (1).
 */
#include "ctl/cli/error_report.hpp"

#include <new>

#include "ctl/cli/command_failure.hpp"
#include "ctl/cli/program.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"

namespace {

constexpr long accessDenied = 5;  // ERROR_ACCESS_DENIED
constexpr int errnoNotPermitted = 1;   // EPERM
constexpr int errnoAccessDenied = 13;  // EACCES

// Puts the program's name before each line and a newline after it, so every detail of a multi-line
// failure also reads "tolvanectl: ...".
void AddLine(std::string& text, std::string_view line) {
    text += programName;
    text += ": ";
    text += VisibleText(line);
    text += '\n';
}

}  // namespace

ErrorReport ReportError(std::exception_ptr error) {
    ErrorReport report;
    try {
        std::rethrow_exception(error);
    } catch (const ECommandFailure& failure) {
        report.code = failure.Code();
        AddLine(report.text, failure.Message());
        for (const std::string& detail : failure.Details()) AddLine(report.text, detail);
    } catch (const EUsageError& usage) {
        report.code = ExitCode::Usage;
        AddLine(report.text, usage.Message());
    } catch (const ERegistryException& registry) {
        // A registry error with any other system code keeps the default exit code, 1.
        if (registry.SystemCode() == accessDenied) {
            report.code = ExitCode::AccessDenied;
            AddLine(report.text, registry.Message() + " An elevated prompt is needed: run tolvanectl as administrator.");
        } else {
            AddLine(report.text, registry.Message());
        }
    } catch (const EFileWriteError& write) {
        // EACCES and EPERM both count as access denied and give exit code 4. Any other errno keeps
        // 1.
        if (write.SystemCode() == errnoAccessDenied || write.SystemCode() == errnoNotPermitted) {
            report.code = ExitCode::AccessDenied;
            AddLine(report.text, write.Message() + ". The folder is root's: run it with sudo.");
        } else {
            AddLine(report.text, write.Message());
        }
    } catch (const Exception& failure) {
        AddLine(report.text, failure.Message());
    } catch (const std::bad_alloc&) {
        AddLine(report.text, "out of memory");
    } catch (const std::exception& failure) {
        AddLine(report.text, failure.what());
    } catch (...) {
        AddLine(report.text, "an unexpected error ended the command");
    }
    return report;
}
