/*
 * Reads the help-style operand and option-value texts of a command row into the grammar structures
 * that the texts made from the table use. ReadOperands cuts off a "-- " tail, strips outer
 * brackets and spaces, splits the rest on '|', and keeps each alternative's first word.
 * ReadOptionValues either maps a placeholder to a name kind or splits a value name into fixed
 * choices. Paragraph flattens a description onto one line. All three are pure functions of their
 * input.
 */
#include "ctl/cli/command_grammar.hpp"

#include <algorithm>

namespace {

// Only these three exact placeholders name something a shell can offer; any other "<...>", such as
// "<arch>", gives None.
NameKind KindOf(std::string_view placeholder) {
    if (placeholder == "<runtime>") return NameKind::Runtime;
    if (placeholder == "<layer>") return NameKind::Layer;
    if (placeholder == "<program>") return NameKind::Program;
    return NameKind::None;
}

// Splits on single spaces only, so runs of spaces give no empty words: " enable  <layer>" gives
// {enable, <layer>}.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        const size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string_view WithoutBrackets(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
    return text;
}

}  // namespace

OperandGrammar ReadOperands(std::string_view operand) {
    OperandGrammar grammar;
    // Looks for "--" followed by a space; from there on, the text only describes the program.
    // "<runtime> -- <program> [<arguments>...]" leaves "<runtime> " to read.
    const size_t dashes = operand.find("-- ");
    if (dashes != std::string_view::npos) {
        grammar.programAfterDashes = true;
        operand = operand.substr(0, dashes);
    }
    std::string_view alternatives = WithoutBrackets(operand);
    while (!alternatives.empty()) {
        const size_t bar = std::min(alternatives.find('|'), alternatives.size());
        const std::vector<std::string_view> words = Words(WithoutBrackets(alternatives.substr(0, bar)));
        alternatives = bar < alternatives.size() ? alternatives.substr(bar + 1) : std::string_view();
        // An empty or all-space alternative, as between the bars of "a || b", adds nothing.
        if (words.empty()) continue;
        // A placeholder alternative sets what a non-word first operand names, and a later one
        // replaces an earlier one. A literal alternative keeps its word and what its second word
        // names, so "enable <layer>" gives {enable, Layer}.
        if (words.front().front() == '<') {
            grammar.first = KindOf(words.front());
        } else {
            grammar.words.push_back({std::string(words.front()), words.size() > 1 ? KindOf(words[1]) : NameKind::None});
        }
    }
    return grammar;
}

OptionValues ReadOptionValues(const OptionRule& rule) {
    OptionValues values;
    const std::string_view name = rule.valueName;
    if (name.empty()) return values;
    if (name.front() == '<') {
        // "--layer <name>": the option's own name says what it names.
        values.names = KindOf(name);
        // "--layer <name>": KindOf("<name>") is None, so the option name minus its first two
        // characters is tried as "<layer>", which gives Layer.
        if (values.names == NameKind::None) values.names = KindOf("<" + std::string(rule.name.substr(2)) + ">");
        return values;
    }
    size_t at = 0;
    // The loop runs while at <= size so that the part after the last bar is read too.
    // "x64|x86|both" gives three choices, and "a|" gives "a" and "".
    while (at <= name.size()) {
        const size_t bar = std::min(name.find('|', at), name.size());
        values.choices.emplace_back(name.substr(at, bar - at));
        at = bar + 1;
    }
    return values;
}

std::string Paragraph(std::string_view text) {
    std::string paragraph;
    for (const char c : text) paragraph += c == '\n' ? ' ' : c;
    return paragraph;
}
