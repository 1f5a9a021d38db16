// The command line of tolvanectl in this process, with the real command table: help, version
// and the usage errors, none of which reads the registry.

#include "ctl/dispatch.hpp"

#include <gtest/gtest.h>

#include "ctl/command_table_win.hpp"
#include "ctl/help_text.hpp"
#include "platform/base/text_table.hpp"

namespace {

struct Outcome {
    ExitCode code;
    std::string out;
    std::string err;
};

// Runs the real command table through RunCommandLine with two fresh string sinks on every call, so
// no output carries over from one case to the next; the arguments leave out the program name.
Outcome Ctl(const std::vector<std::string>& arguments) {
    StringSink out, err;
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    const ExitCode code = RunCommandLine(commands, arguments, out, err);
    return {code, out.Text(), err.Text()};
}

// Each case must end with ExitCode::Usage, nothing on the output sink and exactly one error line:
// "tolvanectl: ", the message, then a newline. For example, {"lst"} gives "tolvanectl: 'lst' is
// not a tolvanectl command; see 'tolvanectl --help'\n".
TEST(Dispatch, UsageErrorsAreExitCodeTwoWithOneLine) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{}, "no command given; see 'tolvanectl --help'"},
        {{"lst"}, "'lst' is not a tolvanectl command; see 'tolvanectl --help'"},
        {{"--jsn"}, "unknown option '--jsn'; see 'tolvanectl --help'"},
        {{"list", "--jsn"}, "unknown option '--jsn'; see 'tolvanectl list --help'"},
        {{"list", "extra"}, "unexpected argument 'extra'; see 'tolvanectl list --help'"},
        {{"list", "--arch", "arm"}, "unknown architecture 'arm'; --arch takes x64, x86 or both"},
        {{"status", "--arch"}, "option '--arch' needs a value: x64|x86|both; see 'tolvanectl status --help'"},
        {{"set"}, "set needs <runtime>; see 'tolvanectl set --help'"},
        {{"set", "a", "b"}, "unexpected argument 'b'; see 'tolvanectl set --help'"},
        {{"set", "a", "--force=yes"}, "option '--force' takes no value; see 'tolvanectl set --help'"},
        {{"set", "a", "--json"}, "unknown option '--json'; see 'tolvanectl set --help'"},
        {{"help", "nope"}, "'nope' is not a tolvanectl command; see 'tolvanectl --help'"},
        {{"--version", "x"}, "unexpected argument 'x'; see 'tolvanectl --help'"},
    };
    // The message is streamed after the code and output checks because the failure text would not
    // otherwise show which case failed.
    for (const auto& c : cases) {
        const Outcome outcome = Ctl(c.arguments);
        EXPECT_EQ(outcome.code, ExitCode::Usage) << c.message;
        EXPECT_EQ(outcome.err, std::string("tolvanectl: ") + c.message + "\n");
        EXPECT_EQ(outcome.out, "") << c.message;
    }
}

// The program help must be the same text whether asked for by --help, -h, /? or the help command,
// with nothing on the error sink.
TEST(Dispatch, HelpComesEveryWayItIsAskedFor) {
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"/?"}, {"help"}}) {
        const Outcome outcome = Ctl(arguments);
        EXPECT_EQ(outcome.code, ExitCode::Done);
        EXPECT_EQ(outcome.out, ProgramHelp(commands)) << arguments[0];
        EXPECT_EQ(outcome.err, "");
    }
    // For each command, a help request wins over anything else on the line: a stray argument, an
    // option given an odd value, or an unknown option after /? all still give CommandHelp and
    // ExitCode::Done rather than a usage error.
    for (const CommandSpec& command : commands) {
        const std::string name(command.name);
        for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
                 {"help", name}, {name, "--help"}, {name, "x", "--arch", "y", "-h"}, {name, "/?", "--bogus"}}) {
            const Outcome outcome = Ctl(arguments);
            EXPECT_EQ(outcome.code, ExitCode::Done) << name;
            EXPECT_EQ(outcome.out, CommandHelp(command)) << name;
        }
    }
    // Only the text up to the first newline is compared, so later lines of the version output may
    // hold anything.
    const Outcome version = Ctl({"--version"});
    EXPECT_EQ(version.code, ExitCode::Done);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "tolvanectl v.2024.06.22.19");
}

// Every help text fits a screen of 80 by 24 without wrapping, and lists every exit code.
TEST(Dispatch, EachHelpFitsAScreenAndListsTheExitCodes) {
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    std::vector<std::string> texts = {ProgramHelp(commands)};
    for (const CommandSpec& command : commands) texts.push_back(CommandHelp(command));
    for (const std::string& text : texts) {
        size_t lines = 0;
        // Each pass takes the text from begin up to the next newline as one line and counts it;
        // begin then steps past that newline.
        for (size_t begin = 0; begin < text.size(); ++lines) {
            const size_t end = text.find('\n', begin);
            // The width comes from DisplayWidth rather than the byte count, and it must stay below
            // 80, so a line never fills the last column.
            EXPECT_LT(DisplayWidth(text.substr(begin, end - begin)), 80u) << text.substr(begin, end - begin);
            begin = end + 1;
        }
        EXPECT_LE(lines, 23u) << text;  // and a line for the prompt that follows
        // Each entry of exitCodeMeanings must appear as two spaces, its number, two spaces and its
        // meaning; code 2 would need "  2  " followed by its meaning text.
        for (const ExitCodeMeaning& meaning : exitCodeMeanings) {
            EXPECT_NE(text.find("  " + std::to_string(static_cast<int>(meaning.code)) + "  " + std::string(meaning.meaning)),
                      std::string::npos)
                << text;
        }
    }
}

}  // namespace
