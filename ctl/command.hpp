#pragma once
// One subcommand of tolvanectl as data: its name, what it takes, its help, and the function
// that runs it. The dispatcher reads the options and checks the operands before it calls the
// function, so a command's function sees only what its table row allows.

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/base/option_parser.hpp"
#include "platform/base/text_sink.hpp"

struct CommandOption {
    OptionSpec spec;
    std::string_view help;  // one line for the command's --help
};

struct CommandSpec {
    std::string_view name;           // "list"
    std::string_view operand;        // "<runtime>", "[<runtime>]", or "" for none
    size_t minOperands = 0;
    size_t maxOperands = 0;
    std::string_view summary;        // one line in the program's --help
    std::string_view description;    // the command's --help: a few lines, "\n" between them
    std::vector<CommandOption> options;
    // Runs the command with what the dispatcher parsed. It writes to `out` only once it has
    // succeeded (build the text, then one Write), so nothing is written when it fails; errors
    // are raised, and the dispatcher reports them.
    std::function<void(const ParsedOptions& parsed, TextSink& out)> run;
};
