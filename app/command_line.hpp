#pragma once
// The program's arguments, split from the process's command line once at start.

#include <string>
#include <string_view>
#include <vector>

struct CommandLineArguments {
    std::string executable;           // argument 0: the running module's full path
    std::vector<std::string> params;  // arguments 1 to n
    int count = -1;                   // n; -1 when the command line holds no token at all
};

// Splits a command line into tokens: characters U+0001 to U+0020 separate them outside double
// quotes; a double quote switches quoting and is dropped, two in a row are dropped and leave
// quoting as it was; a backslash is an ordinary character.
// SplitCommandLine(u"prog a\"b c\"d \"1\"\"2\"") == {"prog", "ab cd", "12"}.
std::vector<std::string> SplitCommandLine(std::u16string_view commandLine);

// The first token is the program as typed and is skipped; `executable` comes from the system.
CommandLineArguments MakeArguments(std::u16string_view commandLine, std::string executable);
