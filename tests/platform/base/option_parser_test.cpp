// Options and operands as git and winget read them, and the usage errors that name what was
// wrong.

#include "platform/base/option_parser.hpp"

#include <gtest/gtest.h>

#include "platform/base/errors.hpp"

namespace {

// Each rule names an option and the hint shown when its value is missing; an empty hint marks a
// flag that takes no value, as the errors below show.
const OptionRule rules[] = {{"--arch", "x64|x86|both"}, {"--json", ""}, {"--force", ""}};

// Options may stand before, after or between operands, as "--name value" or "--name=value"; a lone
// "-" is an operand, and everything after "--" is an operand even when it looks like an option.
TEST(ParseOptions, TakesOptionsAmongTheOperands) {
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> operands;
        std::optional<std::string> arch;
        bool json;
    } cases[] = {
        {{}, {}, std::nullopt, false},
        {{"steam", "--arch", "x86"}, {"steam"}, "x86", false},
        {{"--arch=both", "--json", "steam"}, {"steam"}, "both", true},
        {{"--arch="}, {}, "", false},
        {{"-", "--", "--json", "-x"}, {"-", "--json", "-x"}, std::nullopt, false},
        {{"--arch", "--json"}, {}, "--json", false},  // a value is whatever follows
    };
    // Value gives nullopt for an option not given, otherwise its text, which may be empty as
    // "--arch=" shows.
    for (const auto& c : cases) {
        const ParsedOptions parsed = ParseOptions(c.arguments, rules);
        EXPECT_EQ(parsed.operands, c.operands);
        EXPECT_EQ(parsed.Value("--arch"), c.arch);
        EXPECT_EQ(parsed.Has("--json"), c.json);
        EXPECT_FALSE(parsed.Has("--force"));
    }
}

TEST(ParseOptions, SaysWhatIsWrong) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"--jsn"}, "unknown option '--jsn' (did you mean '--json'?)"},
        {{"-1"}, "unknown option '-1'"},
        {{"--json=yes"}, "option '--json' takes no value"},
        {{"steam", "--arch"}, "option '--arch' needs a value: x64|x86|both"},
        {{"--json", "--json"}, "option '--json' given twice"},
        {{"--arch=x64", "--arch", "x86"}, "option '--arch' given twice"},
    };
    // Every case must throw EUsageError with exactly this message; an unknown option also gets the
    // nearest-name hint, and a second use is refused in either form.
    for (const auto& c : cases) {
        try {
            ParseOptions(c.arguments, rules);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const EUsageError& error) {
            EXPECT_EQ(error.Message(), c.message);
        }
    }
}

}  // namespace

namespace {

// `run` takes a layer many times and a program's own command line after "--".
TEST(ParseOptions, ARepeatableOptionKeepsEveryValueAndDashesAreRecorded) {
    // The third field marks "--layer" repeatable, so Values collects each occurrence in order;
    // "--arch" is not marked and is refused the second time.
    const OptionRule runRules[] = {{"--layer", "<name>", true}, {"--arch", "x64|x86"}};
    const std::vector<std::string> arguments = {"vd", "--layer", "A", "--layer=B", "--", "game.exe", "--layer", "C", "--"};
    const ParsedOptions parsed = ParseOptions(arguments, runRules);
    EXPECT_EQ(parsed.Values("--layer"), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(parsed.operands, (std::vector<std::string>{"vd", "game.exe", "--layer", "C", "--"}));
    // dashesAt is the operand index where the first "--" stood: one operand, "vd", came before it,
    // and a later "--" is kept as an operand.
    EXPECT_EQ(parsed.dashesAt, std::optional<size_t>(1));
    EXPECT_EQ(ParseOptions(std::vector<std::string>{"vd"}, runRules).dashesAt, std::nullopt);
    EXPECT_THROW(ParseOptions(std::vector<std::string>{"--arch", "x64", "--arch", "x86"}, runRules), EUsageError);
}

}  // namespace
