#pragma once
// A Windows command line built from arguments so that the C runtime of the program started
// splits it back into exactly those arguments, and the same split done here. The rules are the
// ones the Microsoft C runtime (msvcrt and the UCRT) and CommandLineToArgvW apply:
//   - outside double quotes, spaces and tabs separate arguments;
//   - 2n backslashes before a double quote give n backslashes, and the quote opens or closes
//     quoting; 2n+1 backslashes before one give n backslashes and a literal quote;
//   - backslashes before anything else are themselves;
//   - the program, argument 0, ends at the first space or tab, or at the closing quote of a
//     quoted one, and knows no backslash rule (a file name holds no double quote).
//
//     WindowsCommandLine({"C:\\Games\\My Game.exe", "a b", "", "say \"hi\"", "C:\\dir\\"})
//         == "\"C:\\Games\\My Game.exe\" \"a b\" \"\" \"say \\\"hi\\\"\" C:\\dir\\"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// `argument` as one token of a command line: unchanged when it is not empty and holds no
// space, tab, line break, vertical tab or double quote; otherwise quoted, with each double
// quote and the backslashes before it and before the closing quote escaped.
std::string QuoteWindowsArgument(std::string_view argument);

// The program, quoted when it holds a space or a tab or is empty, followed by each argument
// quoted as QuoteWindowsArgument does, one space between them. Raises EUsageError when the
// program holds a double quote: no file name does, and no command line could carry it.
std::string WindowsCommandLine(std::span<const std::string> programAndArguments);

// The arguments the C runtime gives a program started with `commandLine`, argument 0 first.
// Inside quotes, two double quotes give one and quoting goes on (the rule of the C runtimes
// since Visual C++ 2008). An empty command line gives no argument.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);
