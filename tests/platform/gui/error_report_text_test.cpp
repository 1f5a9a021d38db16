/*
 * Checks the text of an error report and its caption. ErrorReportText ends the message with
 * exactly one full stop and appends the fixed choices, showing a NUL or a lone surrogate as
 * U+FFFD. ReportCaption keeps only the file name of a path, without its extension.
 */
#include "platform/gui/error_report_text.hpp"

#include <gtest/gtest.h>

namespace {

// A blank line, then one line per button, all with CR LF breaks.
constexpr char choices[] = "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.";

TEST(ErrorReportText, EndsTheMessageWithOneFullStop) {
    EXPECT_EQ(ErrorReportText("Invalid registry data type: \"ActiveRuntime\""),
              std::string("Invalid registry data type: \"ActiveRuntime\".") + choices);
    EXPECT_EQ(ErrorReportText("Access is denied."), std::string("Access is denied.") + choices);
    // An empty message still gets its full stop, so the report opens with ".".
    EXPECT_EQ(ErrorReportText(""), std::string(".") + choices);
}

TEST(ErrorReportText, ShowsANulAndALoneSurrogateAsReplacementCharacters) {
    // The explicit length 30 keeps the embedded NUL, which a C string would cut.
    EXPECT_EQ(ErrorReportText(std::string("Duplicate object member: \"a\0b\"", 30)),
              std::string("Duplicate object member: \"a\uFFFDb\".") + choices);
    EXPECT_EQ(ErrorReportText("Unable to open file \"C:\\x\xED\xA0\x80.json\": Access denied."),
              std::string("Unable to open file \"C:\\x\uFFFD.json\": Access denied.") + choices);
}

TEST(ReportCaption, IsTheFileNameWithoutExtension) {
    // Backslashes and forward slashes both separate directories.
    EXPECT_EQ(ReportCaption("C:\\Program Files\\Tolvane\\Tolvane.exe"), "Tolvane");
    EXPECT_EQ(ReportCaption("Z:/work/build/windows/Tolvane.exe"), "Tolvane");
    // Only the last dot of the file name starts the extension; dots in directory names are
    // ignored.
    EXPECT_EQ(ReportCaption("C:\\a.b\\my.tool.exe"), "my.tool");
    EXPECT_EQ(ReportCaption("C:\\bin\\Tolvane"), "Tolvane");
}

}  // namespace
