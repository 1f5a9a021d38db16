/*
 * Writes the roff source of tolvanectl(1) from the command table. ManualPage lays out the fixed
 * sections. For each command it adds CommandSynopsis to SYNOPSIS and CommandSection under
 * COMMANDS, and both are built from OptionText, OperandSynopsis and ExitCodeList. Table text goes
 * through RoffText before it reaches the page, so a command's words cannot become roff requests or
 * escapes.
 */
#include "ctl/cli/manual_page.hpp"

#include "ctl/cli/command_grammar.hpp"
#include "ctl/cli/exit_code.hpp"
#include "ctl/cli/program.hpp"
#include "res/product_info.hpp"

namespace {

// Operands stay in the roman font, their placeholders italic: [list | enable \fIlayer\fR].
std::string OperandSynopsis(std::string_view operand) {
    std::string text;
    bool inPlaceholder = false;
    // Escapes first, then sets the font. RoffText leaves '<' and '>' as they are, and the angle
    // brackets themselves are dropped, so "<runtime>" becomes "\fIruntime\fR". A '>' with no open
    // '<' stays as text.
    for (const char c : RoffText(operand)) {
        if (c == '<') {
            text += "\\fI";
            inPlaceholder = true;
        } else if (c == '>' && inPlaceholder) {
            text += "\\fR";
            inPlaceholder = false;
        } else {
            text += c;
        }
    }
    return text;
}

// The option with its value, the name bold: \fB\-\-arch\fR \fIarch\fR, or x64|x86|both.
std::string OptionText(const OptionRule& rule) {
    std::string text = "\\fB" + RoffText(rule.name) + "\\fR";
    // A flag with an empty valueName shows only its bold name.
    if (!rule.valueName.empty()) text += " " + OperandSynopsis(rule.valueName);
    return text;
}

std::string OptionSynopsis(const OptionRule& rule) { return "[" + OptionText(rule) + "]"; }

std::string CommandSynopsis(const CommandSpec& command) {
    std::string text = ".B " + RoffText(std::string(programName) + " " + std::string(command.name)) + "\n";
    // Splits the operand at "-- " so its tail follows the options, as Synopsis does for --help.
    // For "<runtime> -- <program> [<arguments>...]", before is "<runtime>" once the trailing space
    // is trimmed. With no "--", npos makes before the whole operand.
    const size_t dashes = command.operand.find("-- ");
    std::string_view before = command.operand.substr(0, dashes);
    while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
    if (!before.empty()) text += OperandSynopsis(before) + "\n";
    // Each piece goes on its own source line. In fill mode roff joins them with spaces and may
    // break between them.
    for (const CommandOption& option : command.options) text += OptionSynopsis(option.rule) + "\n";
    if (dashes != std::string_view::npos) text += OperandSynopsis(command.operand.substr(dashes)) + "\n";
    return text;
}

std::string ExitCodeList(std::span<const ExitCodeMeaning> meanings) {
    // ".PD 0" removes the vertical gap between the .TP entries so the list stays compact. The
    // closing ".PD" returns to the default spacing.
    std::string text = ".PD 0\n";
    for (const ExitCodeMeaning& meaning : meanings) {
        text += ".TP\n.B " + std::to_string(static_cast<int>(meaning.code)) + "\n";
        text += RoffText(meaning.meaning) + "\n";
    }
    return text + ".PD\n";
}

std::string CommandSection(const CommandSpec& command) {
    std::string text = ".SS " + RoffText(command.name) + "\n";
    // ".ad l" keeps the synopsis lines ragged-right instead of stretching them to the margin.
    text += ".ad l\n" + CommandSynopsis(command) + ".ad\n";
    text += ".PP\n" + RoffText(Paragraph(command.description)) + "\n";
    if (!command.options.empty()) {
        text += ".PP\nOptions:\n.RS\n";
        for (const CommandOption& option : command.options) {
            text += ".TP\n" + OptionText(option.rule) + "\n" + RoffText(option.help) + "\n";
        }
        text += ".RE\n";
    }
    text += ".PP\nExit codes:\n.RS\n" + ExitCodeList(command.exitCodes) + ".RE\n";
    return text;
}

}  // namespace

std::string RoffText(std::string_view text) {
    std::string out;
    // Only the start of the result can begin a roff control line, because line breaks become
    // spaces below. "\&" is a zero-width character that turns a leading '.' or apostrophe into
    // plain text.
    if (!text.empty() && (text.front() == '.' || text.front() == '\'')) out += "\\&";
    for (const char c : text) {
        if (c == '\\') {
            // "\e" prints a literal backslash, so a backslash in the table never starts an escape.
            out += "\\e";
        } else if (c == '-') {
            // "\-" prints the plain minus that options are typed with.
            out += "\\-";
        } else if (c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string ManualPage(std::span<const CommandSpec> commands) {
    const std::string name(programName);
    std::string page = ".\\\" Made from " + name + "'s command table; edit the table, not this page.\n";
    // ".TH" takes the name, section 1, the version in the date field, the name and version as the
    // source, and "User Commands" as the manual. ".nh" turns hyphenation off.
    page += ".TH " + RoffText(name) + " 1 \"" + RoffText(product::Version) + "\" \"" + RoffText(name) + " " +
            RoffText(product::Version) + "\" \"User Commands\"\n.nh\n";
    page += ".SH NAME\n" + RoffText(name) + " \\- list and switch OpenXR runtimes and API layers from scripts\n";
    page += ".SH SYNOPSIS\n.ad l\n";
    // Each command's synopsis ends in ".br" so the next one starts on a new line. The last entry
    // gives the --help and --version forms.
    for (const CommandSpec& command : commands) page += CommandSynopsis(command) + ".br\n";
    page += ".B " + RoffText(name) + "\n.RB [ \\-\\-help | \\-\\-version ]\n.ad\n";
    page += ".SH DESCRIPTION\n.B " + RoffText(name) + "\n";
    page += "shows which OpenXR runtimes and API layers the OpenXR loader finds, makes one runtime the "
            "active one, keeps it active against other programs, starts a program with a runtime of its own, "
            "and says why an application would not get the active runtime. It never asks a question and "
            "never waits for input; \\fB\\-\\-json\\fR gives a command's report as one JSON document.\n";
    page += ".PP\nErrors and warnings go to standard error, each line starting with \\(lq" + RoffText(name) +
            ":\\(rq; a command that fails writes nothing to standard output. "
            "A report on a terminal keeps to its width; \\fB\\-\\-wide\\fR, or output to a file or a pipe, "
            "gives everything in full.\n";
    page += ".PP\n\\fB" + RoffText(name) + " \\fIcommand\\fB \\-\\-help\\fR shows a command's options; "
            "\\fB" + RoffText(name) + " help \\fIcommand\\fR does the same.\n";
    page += ".SH COMMANDS\n";
    for (const CommandSpec& command : commands) page += CommandSection(command);
    page += ".SH \"EXIT STATUS\"\n" + ExitCodeList(exitCodeMeanings);
    page += ".SH \"SEE ALSO\"\n";
    page += "The README describes every command at length, and \\fItolvanectl\\-json.md\\fR every member of "
            "the JSON documents: both in \\fIshare/doc/tolvanectl/\\fR of the prefix tolvanectl is installed "
            "in (\\fI/usr\\fR, \\fI/usr/local\\fR, \\fI~/.local\\fR).\n";
    page += ".PP\n" + RoffText(product::WebAddress) + "\n";
    return page;
}
