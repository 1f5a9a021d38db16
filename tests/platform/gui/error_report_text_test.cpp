#include "platform/gui/error_report_text.hpp"

#include <gtest/gtest.h>

namespace {

constexpr char choices[] = "\r\n\r\nPress OK to ignore and risk data corruption.\r\nPress Abort to kill the program.";

TEST(ErrorReportText, EndsTheMessageWithOneFullStop) {
    EXPECT_EQ(ErrorReportText("Invalid registry data type: \"ActiveRuntime\""),
              std::string("Invalid registry data type: \"ActiveRuntime\".") + choices);
    EXPECT_EQ(ErrorReportText("Access is denied."), std::string("Access is denied.") + choices);
    EXPECT_EQ(ErrorReportText(""), std::string(".") + choices);
}

TEST(ReportCaption, IsTheFileNameWithoutExtension) {
    EXPECT_EQ(ReportCaption("C:\\Program Files\\Tolvane\\Tolvane.exe"), "Tolvane");
    EXPECT_EQ(ReportCaption("Z:/work/build/windows/Tolvane.exe"), "Tolvane");
    EXPECT_EQ(ReportCaption("C:\\a.b\\my.tool.exe"), "my.tool");
    EXPECT_EQ(ReportCaption("C:\\bin\\Tolvane"), "Tolvane");
}

}  // namespace
