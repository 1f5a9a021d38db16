#pragma once

#include <string>
#include <string_view>

// The text of the error report for an error's message: the message with a full stop when it
// lacks one, an empty line, and the two choices, lines ended by CR LF. A NUL or a lone surrogate
// of the message is shown as U+FFFD (DisplayText), so the rest of the report stays.
// ErrorReportText("Disk full") ==
//     "Disk full.\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program."
std::string ErrorReportText(std::string_view message);

// The report's caption: the executable's file name without its extension.
// ReportCaption("C:\\Apps\\Tolvane.exe") == "Tolvane".
std::string ReportCaption(std::string_view executablePath);
