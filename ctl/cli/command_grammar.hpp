#pragma once
// What a command of the table takes, read from its row as its help writes it, for the texts
// made from the table (the manual page, the completions, suggestions): the words its first
// operand may be, the names it takes, and the values of its options.
//
//     ReadOperands("[list | enable <layer> | disable <layer>]")
//         // words {list, none}, {enable, layer}, {disable, layer}; first none
//     ReadOperands("<runtime> -- <program> [<arguments>...]")
//         // no words; first runtime; programAfterDashes

#include <string>
#include <string_view>
#include <vector>

#include "ctl/cli/command.hpp"

// What a name in a command line stands for, where a shell can offer candidates for it.
enum class NameKind {
    None,     // nothing to offer (free text, or nothing at all)
    Runtime,  // a runtime's name, as "list --json" gives them
    Layer,    // an API layer's name, as "layers --json" gives them
    Program,  // a program to start, and its arguments
};

struct OperandWord {
    std::string word;  // "enable"
    NameKind then = NameKind::None;  // what the operand after it names
};

struct OperandGrammar {
    std::vector<OperandWord> words;       // the literal words the first operand may be
    NameKind first = NameKind::None;      // what a first operand that is no such word names
    bool programAfterDashes = false;      // "--" and a program follow the operands
};

OperandGrammar ReadOperands(std::string_view operand);

// The values an option takes: fixed choices ("x64|x86|both"), or names of a kind ("--layer
// <name>"), or nothing to offer ("<arch>"); a flag takes none.
struct OptionValues {
    std::vector<std::string> choices;
    NameKind names = NameKind::None;
};

OptionValues ReadOptionValues(const OptionRule& rule);

// The options every command takes besides its own, which the dispatcher answers.
inline constexpr std::string_view helpOptionName = "--help";

// The description of a command as one paragraph of sentences, its line breaks (made for an
// 80-column --help) taken out.
std::string Paragraph(std::string_view text);
