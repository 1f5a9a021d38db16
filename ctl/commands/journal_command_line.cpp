/*
 * Rebuilds the command line for the journal: programName, then each argument passed through
 * QuotedArgument, with single spaces between them.
 */
#include "ctl/commands/journal_commands.hpp"
#include "ctl/cli/program.hpp"
#include "platform/base/text.hpp"

std::string JournalCommandLine(const std::vector<std::string>& arguments) {
    std::string line(programName);
    for (const std::string& argument : arguments) line += " " + QuotedArgument(argument);
    return line;
}
