#include "app/command_line.hpp"

#include <gtest/gtest.h>

namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
    const char16_t* line;
    Tokens expected;
};

TEST(SplitCommandLine, FollowsTheQuotingRules) {
    const SplitCase cases[] = {
        {u"", {}},
        {u" \t ", {}},
        {u"prog", {"prog"}},
        {u"\"C:\\Program Files\\Tolvane\\Tolvane.exe\" 1", {"C:\\Program Files\\Tolvane\\Tolvane.exe", "1"}},
        {u"prog a\"b c\"d", {"prog", "ab cd"}},              // a quoted stretch inside a token
        {u"prog \"1\"\"2\"", {"prog", "12"}},                // a doubled quote leaves quoting on
        {u"prog \"\"", {"prog", ""}},                        // an empty argument
        {u"prog \"\" x", {"prog", "", "x"}},
        {u"prog a\\\"b c\"", {"prog", "a\\b c"}},            // a backslash does not escape the quote
        {u"prog C:\\dir\\ \\\\server\\share", {"prog", "C:\\dir\\", "\\\\server\\share"}},
        {u"prog\x01" u"a\x1f" u"b\x0b" u"c", {"prog", "a", "b", "c"}},  // every code below the space separates
        {u"prog \" 1 \"", {"prog", " 1 "}},
        {u"prog \"unterminated quote", {"prog", "unterminated quote"}},
        {u"prog Ж €", {"prog", "Ж", "€"}},
        {u"prog \x7f", {"prog", "\x7f"}},                    // DEL is no separator
    };
    for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected);
}

TEST(MakeArguments, SkipsTheFirstTokenAndCountsTheRest) {
    const CommandLineArguments none = MakeArguments(u"", "C:\\T.exe");
    EXPECT_EQ(none.count, -1);
    EXPECT_TRUE(none.params.empty());

    const CommandLineArguments bare = MakeArguments(u"Tolvane", "C:\\Apps\\Tolvane.exe");
    EXPECT_EQ(bare.count, 0);
    EXPECT_EQ(bare.executable, "C:\\Apps\\Tolvane.exe");  // never the program as typed

    const CommandLineArguments two = MakeArguments(u"\"My Apps\\Tolvane\" 1 2", "C:\\My Apps\\Tolvane.exe");
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.params, (Tokens{"1", "2"}));
}

}  // namespace
