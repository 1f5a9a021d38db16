// The command line of tolvanectl in this process, with the real command table: help, version
// and the usage errors, none of which reads the registry.

#include "ctl/cli/dispatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "ctl/commands/command_table.hpp"
#include "ctl/cli/help_text.hpp"
#include "platform/base/text_table.hpp"

namespace {

// Outcome holds the exit code and the text captured from each of the two streams.
struct Outcome {
    ExitCode code;
    std::string out;
    std::string err;
};

// The command line runs in this process through RunCommandLine, with the real command table. Both
// streams go into StringSinks, so the tests compare text without starting a process or touching a
// console.
Outcome Ctl(const std::vector<std::string>& arguments) {
    StringSink out, err;
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    const ExitCode code = RunCommandLine(commands, arguments, out, err);
    return {code, out.Text(), err.Text()};
}

// Every usage error exits with Usage (two) and writes exactly one prefixed line to standard error,
// with nothing on standard output. A near miss such as 'lst' gets a "did you mean" suggestion,
// while a far one such as 'frobnicate' gets none. Once a command is known, the hint points to that
// command's own help.
TEST(Dispatch, UsageErrorsAreExitCodeTwoWithOneLine) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "no command given; see 'tolvanectl --help'"},
        {{"lst"}, "'lst' is not a tolvanectl command (did you mean 'list'?); see 'tolvanectl --help'"},
        {{"frobnicate"}, "'frobnicate' is not a tolvanectl command; see 'tolvanectl --help'"},
        {{"--verison"}, "unknown option '--verison' (did you mean '--version'?); see 'tolvanectl --help'"},
        {{"--jsn"}, "unknown option '--jsn'; see 'tolvanectl --help'"},
        {{"list", "--jsn"}, "unknown option '--jsn' (did you mean '--json'?); see 'tolvanectl list --help'"},
        {{"list", "extra"}, "unexpected argument 'extra'; see 'tolvanectl list --help'"},
        {{"list", "--arch", "arm"}, "unknown architecture 'arm'; --arch takes x64, x86 or both"},
        {{"status", "--arch"}, "option '--arch' needs a value: x64|x86|both; see 'tolvanectl status --help'"},
        {{"set"}, "set needs <runtime>; see 'tolvanectl set --help'"},
        {{"set", "a", "b"}, "unexpected argument 'b'; see 'tolvanectl set --help'"},
        {{"set", "a", "--force=yes"}, "option '--force' takes no value; see 'tolvanectl set --help'"},
        {{"set", "a", "--json"}, "unknown option '--json'; see 'tolvanectl set --help'"},
        {{"help", "nope"}, "'nope' is not a tolvanectl command; see 'tolvanectl --help'"},
        {{"help", "layres"}, "'layres' is not a tolvanectl command (did you mean 'layers'?); see 'tolvanectl --help'"},
        {{"--version", "x"}, "unexpected argument 'x'; see 'tolvanectl --help'"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Ctl(c.arguments);
        EXPECT_EQ(outcome.code, ExitCode::Usage) << c.message;
        EXPECT_EQ(outcome.err, std::string("tolvanectl: ") + c.message + "\n");
        EXPECT_EQ(outcome.out, "") << c.message;
    }
}

// --help, -h, /? and help all print the program's help, exit with Done and leave standard error
// empty.
TEST(Dispatch, HelpComesEveryWayItIsAskedFor) {
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"/?"}, {"help"}}) {
        const Outcome outcome = Ctl(arguments);
        EXPECT_EQ(outcome.code, ExitCode::Done);
        EXPECT_EQ(outcome.out, ProgramHelp(commands)) << arguments[0];
        EXPECT_EQ(outcome.err, "");
    }
    // For every command, a help request wins over anything else on the line: a stray operand, a
    // bad --arch value, or an unknown option placed after /? still gives the command's help with
    // Done.
    for (const CommandSpec& command : commands) {
        const std::string name(command.name);
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"help", name}, {name, "--help"}, {name, "x", "--arch", "y", "-h"}, {name, "/?", "--bogus"}}) {
            const Outcome outcome = Ctl(arguments);
            EXPECT_EQ(outcome.code, ExitCode::Done) << name;
            EXPECT_EQ(outcome.out, CommandHelp(command)) << name;
        }
    }
    const Outcome version = Ctl({"--version"});
    EXPECT_EQ(version.code, ExitCode::Done);
    // Only the first line of the version output is compared.
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "tolvanectl v.2024.06.22.19");
}

// Every help text fits a screen of 80 by 24 without wrapping. The program's help lists every
// exit code; a command's help only the codes that command can end with.
TEST(Dispatch, EachHelpFitsAScreenAndListsItsExitCodes) {
    // The table pairs each help text with the exit codes it must list. The empty name stands for
    // the program's help, which lists all eight codes.
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    const struct {
        std::string name;  // "" for the program's help
        std::vector<int> codes;
    } helps[] = {
        {"", {0, 1, 2, 3, 4, 5, 6, 7}},     {"list", {0, 1, 2, 4}},          {"set", {0, 1, 2, 3, 4, 5}},
        {"status", {0, 1, 2, 3, 4, 5}}, {"doctor", {0, 1, 2, 6}}, {"guard", {0, 1, 2, 3, 4, 5, 7}},
        {"layers", {0, 1, 2, 3, 4, 5}},
        {"run", {0, 1, 2, 3, 4, 5}},
        {"games", {0, 1, 2, 6}},
        {"fix", {0, 1, 2, 3, 4}},         {"unset", {0, 1, 2, 4}},          {"register", {0, 1, 2, 4, 5}},   {"forget", {0, 1, 2, 3, 4}},
        {"history", {0, 1, 2}},           {"undo", {0, 1, 2, 3, 4, 5}},
    };
    // One row for each command plus one for the program. A command added to the table without a
    // row here makes this fail.
    ASSERT_EQ(std::size(helps), commands.size() + 1);
    for (const auto& help : helps) {
        SCOPED_TRACE(help.name);
        const auto command = std::find_if(commands.begin(), commands.end(),
                                          [&](const CommandSpec& c) { return c.name == help.name; });
        ASSERT_TRUE(help.name.empty() || command != commands.end());
        const std::string text = help.name.empty() ? ProgramHelp(commands) : CommandHelp(*command);
        size_t lines = 0;
        for (size_t begin = 0; begin < text.size(); ++lines) {
            const size_t end = text.find('\n', begin);
            // Width is measured with DisplayWidth and must stay under 80. A line of exactly 80
            // columns fails the check.
            EXPECT_LT(DisplayWidth(text.substr(begin, end - begin)), 80u) << text.substr(begin, end - begin);
            begin = end + 1;
        }
        EXPECT_LE(lines, 23u) << text;  // and a line for the prompt that follows
        // The exit-code table starts at "exit codes:\n". Each entry line starts with two spaces,
        // and std::stoi reads the number after them, so the listed codes are compared in the order
        // they appear.
        const std::string table = text.substr(text.find("exit codes:\n"));
        std::vector<int> listed;
        for (size_t at = table.find("\n  "); at != std::string::npos; at = table.find("\n  ", at + 1))
            listed.push_back(std::stoi(table.substr(at + 3)));
        EXPECT_EQ(listed, help.codes) << text;
    }
    // commands[4] is taken to be guard, as the failure message says. This check depends on the
    // position of guard in the table TolvanectlCommands returns.
    EXPECT_NE(CommandHelp(commands[4]).find("--force"), std::string::npos) << "guard overrides the loader too";
}

}  // namespace
