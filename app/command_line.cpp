/*
 * Turns the process's UTF-16 command line into UTF-8 tokens and packs them into
 * CommandLineArguments. SplitCommandLine scans one token at a time, and MakeArguments drops the
 * first token and takes the executable path from its caller instead.
 */
#include "app/command_line.hpp"

#include "platform/base/text.hpp"

namespace {

// Covers every control character and the space; U+0000 is no separator and is kept inside a token.
bool IsSeparator(char16_t c) { return c >= 0x01 && c <= 0x20; }

}  // namespace

std::vector<std::string> SplitCommandLine(std::u16string_view commandLine) {
    std::vector<std::string> tokens;
    size_t pos = 0;
    while (true) {
        while (pos < commandLine.size() && IsSeparator(commandLine[pos])) ++pos;
        // Separators at the end stop the scan here, so no empty token follows the last one.
        if (pos >= commandLine.size()) break;
        std::u16string token;
        bool quoting = false;
        for (; pos < commandLine.size(); ++pos) {
            const char16_t c = commandLine[pos];
            if (c == u'"') {
                if (pos + 1 < commandLine.size() && commandLine[pos + 1] == u'"') {
                    ++pos;  // a doubled quote vanishes and leaves quoting as it was
                } else {
                    quoting = !quoting;
                }
            } else if (!quoting && IsSeparator(c)) {
                // pos stays on the separator; the outer loop's skip consumes it.
                break;
            } else {
                token += c;
            }
        }
        // A token made only of quotes is still pushed: "" gives one empty string.
        tokens.push_back(Utf16ToUtf8(token));
    }
    return tokens;
}

CommandLineArguments MakeArguments(std::u16string_view commandLine, std::string executable) {
    std::vector<std::string> tokens = SplitCommandLine(commandLine);
    CommandLineArguments arguments;
    arguments.executable = std::move(executable);
    // An empty line gives -1 and a lone program name gives 0.
    arguments.count = static_cast<int>(tokens.size()) - 1;
    if (!tokens.empty()) arguments.params.assign(tokens.begin() + 1, tokens.end());
    return arguments;
}
