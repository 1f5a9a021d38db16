#pragma once
// One subcommand of tolvanectl as data: its name, what it takes, its help, and the function
// that runs it. The dispatcher reads the options and checks the operands before it calls the
// function, so a command's function sees only what its table row allows.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "ctl/cli/exit_code.hpp"
#include "platform/base/option_parser.hpp"
#include "platform/base/text_sink.hpp"

struct CommandOption {
    OptionRule rule;
    std::string_view help;  // one line for the command's --help
};

struct CommandSpec {
    std::string_view name;           // "list"
    std::string_view operand;        // "<runtime>", "[<runtime>]", or "" for none
    size_t minOperands = 0;
    size_t maxOperands = 0;
    std::string_view summary;        // one line in the program's --help; "" for one another's line names
    std::string_view description;    // the command's --help: a few lines, "\n" between them
    std::vector<CommandOption> options;
    // The codes the command can end with, as its --help lists them: General(code) or a meaning
    // in the command's own words.
    std::vector<ExitCodeMeaning> exitCodes;
    // Runs the command with what the dispatcher parsed and returns its exit code. A command
    // that fails raises, and the dispatcher reports the error and its code; so that nothing is
    // written then, a command builds its text and writes it with one call once it has
    // succeeded. A command whose result is a verdict (findings that count as errors) writes its
    // report and returns that verdict's code instead of raising.
    std::function<ExitCode(const ParsedOptions& parsed, TextSink& out)> run;
};
