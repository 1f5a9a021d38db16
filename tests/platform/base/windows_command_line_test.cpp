#include "platform/base/windows_command_line.hpp"

#include <gtest/gtest.h>

#include "platform/base/errors.hpp"

namespace {

// Each argument after the program, the token the command line holds for it, and back.
TEST(WindowsCommandLine, QuotesEachArgumentSoTheRuntimeSplitsItBack) {
    const struct {
        const char* argument;
        const char* token;
    } cases[] = {
        {"plain", "plain"},
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"\"", "\"\\\"\""},
        {"C:\\Program Files\\", "\"C:\\Program Files\\\\\""},
        {"C:\\dir\\", "C:\\dir\\"},                      // no quotes, so the backslash stays single
        {"a\\\\b", "a\\\\b"},                            // backslashes before no quote are themselves
        {"back\\\"slash", "\"back\\\\\\\"slash\""},       // one backslash, then a quote: 3 + quote
        {"two\\\\\"x", "\"two\\\\\\\\\\\"x\""},            // two backslashes, then a quote: 5 + quote
        {"end \\\\", "\"end \\\\\\\\\""},                  // two at the end, before the closing quote: 4
        {"--fullscreen=1", "--fullscreen=1"},
        {"Жук Ωmega Ærø", "\"Жук Ωmega Ærø\""},
        {"日本語", "日本語"},
        {"%PATH% ^& !x!", "\"%PATH% ^& !x!\""},         // what cmd.exe would read is not our concern
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QuoteWindowsArgument(c.argument), c.token) << c.argument;
        const std::vector<std::string> line = {"game.exe", c.argument};
        const std::vector<std::string> split = SplitWindowsCommandLine(WindowsCommandLine(line));
        EXPECT_EQ(split, line) << c.argument;
    }
}

TEST(WindowsCommandLine, RoundTripsAWholeLineOfAwkwardArguments) {
    const std::vector<std::string> lines[] = {
        {"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Game\\game.exe", "-vr", "", "", "a b", "\\\"", "\\"},
        {"game.exe"},
        {"C:\\Spiele\\Жук\\spiel.exe", "\"\"", " ", "\t", "x\\y z\\", "\\\\\\\"\\"},
    };
    for (const std::vector<std::string>& line : lines) {
        EXPECT_EQ(SplitWindowsCommandLine(WindowsCommandLine(line)), line) << WindowsCommandLine(line);
    }
}

TEST(WindowsCommandLine, TheProgramIsQuotedWithoutEscapes) {
    EXPECT_EQ(WindowsCommandLine(std::vector<std::string>{"C:\\My Games\\g.exe", "x"}), "\"C:\\My Games\\g.exe\" x");
    EXPECT_EQ(WindowsCommandLine(std::vector<std::string>{"C:\\Games\\g.exe"}), "C:\\Games\\g.exe");
    // A program argument is read to the closing quote, whatever backslashes stand before it.
    EXPECT_EQ(SplitWindowsCommandLine("\"C:\\dir\\\" next"), (std::vector<std::string>{"C:\\dir\\", "next"}));
    EXPECT_THROW(WindowsCommandLine(std::vector<std::string>{"bad\"name.exe"}), EUsageError);
}

// The C runtime's split, held against lines that other programs write.
TEST(SplitWindowsCommandLine, FollowsTheRuntimesRules) {
    const struct {
        const char* line;
        std::vector<std::string> arguments;
    } cases[] = {
        {"", {}},
        {"p", {"p"}},
        {"p  a\t\tb  ", {"p", "a", "b"}},
        {"p a\"b c\"d", {"p", "ab cd"}},
        {"p \"a\"\"b\"", {"p", "a\"b"}},  // two quotes inside quotes give one (since Visual C++ 2008)
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p \\\\server\\share", {"p", "\\\\server\\share"}},
        {"p \"unclosed arg", {"p", "unclosed arg"}},
        {"p \"\"", {"p", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitWindowsCommandLine(c.line), c.arguments) << c.line;
}

}  // namespace
