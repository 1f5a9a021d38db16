/*
 * Splits command-line arguments into operands and known options, then lets a command look options
 * up by name. ParseOptions walks the arguments once and matches each option to a rule by its exact
 * name. It stores name and value pairs in `given`, in the order they were met, and Has, Value and
 * Values scan that list afterwards. The first usage mistake throws EUsageError, so nothing is
 * returned half parsed.
 */
#include "platform/base/option_parser.hpp"

#include <algorithm>

#include "platform/base/errors.hpp"
#include "platform/base/nearest_words.hpp"

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

bool ParsedOptions::Has(std::string_view name) const {
    return std::any_of(given.begin(), given.end(), [&](const auto& option) { return option.first == name; });
}

std::vector<std::string> ParsedOptions::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& option : given) {
        if (option.first == name) values.push_back(option.second);
    }
    return values;
}

// Returns the first value given, so the later values of a repeatable option are reached only
// through Values.
std::optional<std::string> ParsedOptions::Value(std::string_view name) const {
    for (const auto& option : given) {
        if (option.first == name) return option.second;
    }
    return std::nullopt;
}

ParsedOptions ParseOptions(std::span<const std::string> arguments, std::span<const OptionRule> rules) {
    ParsedOptions parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and anything not starting with a dash is an operand, and after "--" every
        // argument is one.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            // Counts the operands before "--", so {"a", "--", "b"} gives 1.
            parsed.dashesAt = parsed.operands.size();
            continue;
        }
        const size_t equals = argument.find('=');
        // For "--arch=x86" the name is "--arch"; with no '=' the whole argument is the name.
        const std::string_view name = std::string_view(argument).substr(0, equals);
        const auto rule = std::find_if(rules.begin(), rules.end(), [&](const OptionRule& s) { return s.name == name; });
        if (rule == rules.end()) {
            std::vector<std::string> names;
            for (const OptionRule& known : rules) names.emplace_back(known.name);
            throw EUsageError("unknown option " + Quoted(name) + DidYouMean(NearestWords(name, names), '\''));
        }
        if (!rule->repeatable && parsed.Has(name)) throw EUsageError("option " + Quoted(name) + " given twice");

        std::string value;
        if (rule->valueName.empty()) {
            if (equals != std::string::npos) throw EUsageError("option " + Quoted(name) + " takes no value");
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument becomes the value even when it starts with a dash: "--arch --json"
            // sets --arch to "--json".
            value = arguments[++i];
        } else {
            throw EUsageError("option " + Quoted(name) + " needs a value: " + std::string(rule->valueName));
        }
        parsed.given.emplace_back(std::string(name), std::move(value));
    }
    return parsed;
}
