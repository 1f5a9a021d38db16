#pragma once
// The options and operands of one command of a console tool, in the conventions of git and
// winget: long options, each either a flag or one value ("--arch x86" or "--arch=x86"), in any
// order among the operands; "--" ends the options, so what follows is always an operand.
//
//     const OptionRule options[] = {{"--arch", "x64|x86|both"}, {"--json", ""}};
//     ParseOptions({"list", "--arch=x86", "--json"}, options)
//         // operands {"list"}, Value("--arch") == "x86", Has("--json")

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct OptionRule {
    std::string_view name;       // "--arch"
    std::string_view valueName;  // what the option takes, for messages and help; "" for a flag
    bool repeatable = false;     // may be given more than once, each time with its own value
};

struct ParsedOptions {
    std::vector<std::string> operands;
    std::vector<std::pair<std::string, std::string>> given;  // name and value ("" for a flag)
    std::optional<size_t> dashesAt;  // where "--" stood: the number of operands before it

    bool Has(std::string_view name) const;
    std::optional<std::string> Value(std::string_view name) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> Values(std::string_view name) const;
};

// Splits `arguments` into operands and the options of `rules`. An argument that begins with
// "-" (and is not "-" alone) before "--" must be one of them. Raises EUsageError for an unknown
// option ("unknown option '--jsn' (did you mean '--json'?)"), a value missing ("option '--arch' needs a value:
// x64|x86|both"), a value given to a flag ("option '--json' takes no value") and an option
// that is not repeatable given twice ("option '--arch' given twice").
ParsedOptions ParseOptions(std::span<const std::string> arguments, std::span<const OptionRule> rules);
