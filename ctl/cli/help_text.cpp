#include "ctl/cli/help_text.hpp"

#include <string_view>

#include "ctl/cli/exit_code.hpp"
#include "ctl/cli/program.hpp"
#include "platform/base/text_table.hpp"
#include "res/product_info.hpp"

namespace {

std::string ExitCodeTable(std::span<const ExitCodeMeaning> meanings) {
    std::vector<std::vector<std::string>> rows;
    for (const ExitCodeMeaning& meaning : meanings)
        rows.push_back({std::to_string(static_cast<int>(meaning.code)), std::string(meaning.meaning)});
    std::string text = "exit codes:\n";
    text += FormatTable(rows, {"  "});
    return text;
}

}  // namespace

// The texts are built by appending: GCC 12 warns falsely (-Wrestrict) about some chains of
// "literal" + std::string at -O3.
std::string Synopsis(const CommandSpec& command) {
    std::string line(programName);
    line += ' ';
    line += command.name;
    // Operands after "--" follow the options, as they must be typed.
    const size_t dashes = command.operand.find("-- ");
    const std::string_view operands = command.operand.substr(0, dashes == std::string_view::npos ? dashes : dashes - 1);
    if (!operands.empty()) {
        line += ' ';
        line += operands;
    }
    // Options that would reach the 80th column go on lines of their own, under the operand.
    constexpr size_t usageWidth = 7;  // "usage: ", which the help puts before it
    const size_t indent = usageWidth + programName.size() + 1 + command.name.size();
    size_t width = usageWidth + line.size();
    for (const CommandOption& option : command.options) {
        std::string text = " [";
        text += option.rule.name;
        if (!option.rule.valueName.empty()) {
            text += ' ';
            text += option.rule.valueName;
        }
        text += ']';
        if (width + text.size() > 79) {
            line += '\n';
            line += std::string(indent, ' ');
            width = indent;
        }
        line += text;
        width += text.size();
    }
    if (dashes != std::string_view::npos) {
        line += ' ';
        line += command.operand.substr(dashes);
    }
    return line;
}

std::string ProgramHelp(std::span<const CommandSpec> commands) {
    // Every line counts: the whole help fits a screen of 24 lines with the prompt after it.
    std::string text = "usage: ";
    text += programName;
    text += " <command> [<options>] | <command> --help | --version\n";
    std::vector<std::vector<std::string>> rows;
    for (const CommandSpec& command : commands)
        if (!command.summary.empty()) rows.push_back({std::string(command.name), std::string(command.summary)});
    text += FormatTable(rows, {"  "});
    text += ExitCodeTable(exitCodeMeanings);
    return text;
}

std::string CommandHelp(const CommandSpec& command) {
    std::string text = "usage: ";
    std::string synopsis = Synopsis(command);
    // A synopsis too wide for the screen goes on at "--", under the first operand.
    const size_t dashes = synopsis.find(" -- ");
    if (text.size() + synopsis.size() >= 80 && dashes != std::string::npos) {
        const size_t indent = text.size() + programName.size() + 1 + command.name.size() + 1;
        synopsis.replace(dashes, 1, "\n" + std::string(indent, ' '));
    }
    text += synopsis;
    text += "\n\n";
    text += command.description;
    text += '\n';
    if (!command.options.empty()) {
        std::vector<std::vector<std::string>> rows;
        for (const CommandOption& option : command.options) {
            std::string name(option.rule.name);
            if (!option.rule.valueName.empty()) {
                name += ' ';
                name += option.rule.valueName;
            }
            rows.push_back({std::move(name), std::string(option.help)});
        }
        text += "\noptions:\n";
        text += FormatTable(rows, {"  "});
    }
    text += '\n';
    text += ExitCodeTable(command.exitCodes);
    return text;
}

std::string VersionText() {
    std::string text = product::CtlVersionLine;
    text += '\n';
    text += product::CopyrightLine;
    text += '\n';
    text += product::WebAddress;
    text += '\n';
    return text;
}
