/*
 * Builds the error report's text and caption: the message gets a closing full stop and, after an
 * empty line, the two choices with CR LF line ends; the caption drops the name's last extension.
 */
#include "platform/gui/error_report_text.hpp"

#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"

std::string ErrorReportText(std::string_view message) {
    std::string text = DisplayText(message);
    if (!text.ends_with('.')) text += '.';
    return text + "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.";
}

std::string ReportCaption(std::string_view executablePath) {
    std::string_view name = FileNameOf(executablePath);
    const size_t dot = name.rfind('.');
    // `dot > 0` keeps a name that starts with its only dot whole, so ".profile" stays ".profile".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}
