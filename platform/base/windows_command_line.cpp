/*
 * Builds and splits Windows command lines by the C runtime's quoting rules. QuoteWindowsArgument
 * escapes one argument, WindowsCommandLine joins the program and the quoted arguments, and
 * SplitWindowsCommandLine reads a line back the way a started program's runtime would, so
 * splitting what WindowsCommandLine built gives the arguments back. On both sides, the program
 * name follows simpler rules than the other arguments: quotes only group it, and backslashes are
 * never special in it.
 */
#include "platform/base/windows_command_line.hpp"

#include "platform/base/errors.hpp"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool NeedsQuotes(std::string_view argument) {
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string_view::npos;
}

}  // namespace

std::string QuoteWindowsArgument(std::string_view argument) {
    if (!NeedsQuotes(argument)) return std::string(argument);
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        // Backslashes are held back until the next character shows whether a quote follows them.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them: only then are they doubled, and
        // one more escapes the quote itself.
        if (c == '"') quoted.append(backslashes + 1, '\\');
        quoted.append(backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    // The closing quote follows the last backslashes, so they are doubled too.
    quoted.append(2 * backslashes, '\\');
    quoted += '"';
    return quoted;
}

std::string WindowsCommandLine(std::span<const std::string> programAndArguments) {
    std::string line;
    for (size_t i = 0; i < programAndArguments.size(); ++i) {
        const std::string& argument = programAndArguments[i];
        if (i == 0) {
            if (argument.find('"') != std::string::npos)
                throw EUsageError("the program's name holds a double quote, which no file name can hold");
            const bool quote = argument.empty() || argument.find_first_of(" \t") != std::string::npos;
            // The program's backslashes are copied as they are, since the split of argument 0
            // knows no backslash rule; a backslash before the closing quote therefore stays
            // single.
            line += quote ? "\"" + argument + "\"" : argument;
        } else {
            line += ' ';
            line += QuoteWindowsArgument(argument);
        }
    }
    return line;
}

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> arguments;
    if (line.empty()) return arguments;

    size_t pos = 0;
    std::string program;
    bool quoting = false;
    // In argument 0, each double quote only switches quoting and is dropped; the first space or
    // tab outside quotes ends it.
    for (; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            quoting = !quoting;
        } else if (!quoting && IsBlank(c)) {
            break;
        } else {
            program += c;
        }
    }
    arguments.push_back(std::move(program));

    while (true) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos >= line.size()) break;
        std::string argument;
        quoting = false;
        while (pos < line.size() && (quoting || !IsBlank(line[pos]))) {
            // The run of backslashes is counted first, since its meaning depends on whether a
            // double quote follows.
            size_t backslashes = 0;
            while (pos < line.size() && line[pos] == '\\') {
                ++backslashes;
                ++pos;
            }
            if (pos < line.size() && line[pos] == '"') {
                // Before a quote, 2n or 2n+1 backslashes give n. With an odd count the quote is
                // literal; inside quotes, a doubled quote gives one literal quote and quoting goes
                // on.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (quoting && pos + 1 < line.size() && line[pos + 1] == '"') {
                    argument += '"';
                    ++pos;
                } else {
                    // A quote that opens and at once closes, as in "", still leads to an argument
                    // being pushed, an empty one.
                    quoting = !quoting;
                }
                ++pos;
            } else {
                // Backslashes not followed by a quote stay as they are; the character after them
                // joins the argument only when it does not end it.
                argument.append(backslashes, '\\');
                if (pos < line.size() && (quoting || !IsBlank(line[pos]))) argument += line[pos++];
            }
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}
