/*
 * Runs one command line against the command table. It first handles program help, "help <command>"
 * and --version. Otherwise it finds the command by exact name, answers any help option before
 * "--", parses options, checks the operand count, and calls the command's run. Usage errors name
 * the --help page to read. RunCommandLine turns any exception into a report written to err and
 * returns the report's exit code.
 */
#include "ctl/cli/dispatch.hpp"

#include <algorithm>

#include "ctl/cli/error_report.hpp"
#include "ctl/cli/help_text.hpp"
#include "ctl/cli/program.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/nearest_words.hpp"

namespace {

// Any of three spellings asks for help.
bool IsHelpOption(std::string_view argument) { return argument == "--help" || argument == "-h" || argument == "/?"; }

std::string SeeHelp(std::string_view command) {
    std::string help = "see '" + std::string(programName);
    if (!command.empty()) help += " " + std::string(command);
    return help + " --help'";
}

const CommandSpec* FindCommand(std::span<const CommandSpec> commands, std::string_view name) {
    const auto found = std::find_if(commands.begin(), commands.end(), [&](const CommandSpec& c) { return c.name == name; });
    return found == commands.end() ? nullptr : &*found;
}

// " (did you mean 'list'?)" when a command or a program option is near `name`.
std::string Nearest(std::span<const CommandSpec> commands, const std::string& name) {
    // A name starting with '-' is compared only with the program options; any other name is
    // compared with "help" and every command name.
    std::vector<std::string> words = {"--help", "--version"};
    if (name.empty() || name[0] != '-') {
        words = {"help"};
        for (const CommandSpec& command : commands) words.emplace_back(command.name);
    }
    return DidYouMean(NearestWords(name, words), '\'');
}

const CommandSpec& RequireCommand(std::span<const CommandSpec> commands, const std::string& name) {
    if (const CommandSpec* command = FindCommand(commands, name)) return *command;
    // A bare "-" has size 1, so it is reported as an unknown command, not an unknown option.
    if (name.size() > 1 && name[0] == '-')
        throw EUsageError("unknown option '" + name + "'" + Nearest(commands, name) + "; " + SeeHelp(""));
    throw EUsageError("'" + name + "' is not a " + std::string(programName) + " command" + Nearest(commands, name) + "; " +
                      SeeHelp(""));
}

// Help options after "--" belong to the program being started, so the scan stops there. "x -- prog
// --help" therefore runs x rather than showing its help.
bool AsksForHelp(std::span<const std::string> arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "--") return false;
        if (IsHelpOption(argument)) return true;
    }
    return false;
}

ParsedOptions ParseCommand(const CommandSpec& command, std::span<const std::string> arguments) {
    std::vector<OptionRule> rules;
    for (const CommandOption& option : command.options) rules.push_back(option.rule);
    ParsedOptions parsed;
    try {
        parsed = ParseOptions(arguments, rules);
    } catch (const EUsageError& error) {
        // The parser's own message keeps its text and gains the command's help hint.
        throw EUsageError(error.Message() + "; " + SeeHelp(command.name));
    }
    if (parsed.operands.size() < command.minOperands) {
        throw EUsageError(std::string(command.name) + " needs " + std::string(command.operand) + "; " +
                          SeeHelp(command.name));
    }
    // Names the first surplus operand: with maxOperands 1 and operands {a, b}, the error quotes
    // 'b'.
    if (parsed.operands.size() > command.maxOperands) {
        throw EUsageError("unexpected argument '" + parsed.operands[command.maxOperands] + "'; " +
                          SeeHelp(command.name));
    }
    return parsed;
}

ExitCode Run(std::span<const CommandSpec> commands, const std::vector<std::string>& arguments, TextSink& out) {
    if (arguments.empty()) throw EUsageError("no command given; " + SeeHelp(""));
    const std::string& first = arguments.front();
    // A help option as the first word gives program help whatever follows it, but "help" does so
    // only when it stands alone.
    if (IsHelpOption(first) || (first == "help" && arguments.size() == 1)) {
        out.Write(ProgramHelp(commands));
        return ExitCode::Done;
    }
    if (first == "help") {
        if (arguments.size() > 2) throw EUsageError("unexpected argument '" + arguments[2] + "'; " + SeeHelp(""));
        out.Write(CommandHelp(RequireCommand(commands, arguments[1])));
        return ExitCode::Done;
    }
    if (first == "--version") {
        if (arguments.size() > 1) throw EUsageError("unexpected argument '" + arguments[1] + "'; " + SeeHelp(""));
        out.Write(VersionText());
        return ExitCode::Done;
    }
    const CommandSpec& command = RequireCommand(commands, first);
    // The command's arguments, without its name, for the help scan and the option parser.
    const std::span<const std::string> rest(arguments.data() + 1, arguments.size() - 1);
    if (AsksForHelp(rest)) {
        out.Write(CommandHelp(command));
        return ExitCode::Done;
    }
    return command.run(ParseCommand(command, rest), out);
}

}  // namespace

ExitCode RunCommandLine(std::span<const CommandSpec> commands, const std::vector<std::string>& arguments,
                        TextSink& out, TextSink& err) {
    try {
        return Run(commands, arguments, out);
    } catch (...) {
        const ErrorReport report = ReportError(std::current_exception());
        // Writing the report can itself throw. It is caught here so the exit code is still
        // returned.
        try {
            err.Write(report.text);
        } catch (...) {
            // Standard error itself is gone; the exit code is all that is left to say it.
        }
        return report.code;
    }
}
