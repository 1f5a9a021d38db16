// The manual page and the completions against the command table they are made from: every
// command, option, value, operand word and exit code of the table stands in each of them, in
// that command's part; the files the build and the release carry are those texts. Their
// behaviour in real shells and in man is tested by tests/ctl/completions_test.sh.

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

#include "ctl/cli/command_grammar.hpp"
#include "ctl/commands/command_table.hpp"
#include "ctl/cli/completion_scripts.hpp"
#include "ctl/cli/manual_page.hpp"

namespace {

// The part of `text` from `start` to the first `end` after it; "" when `start` is missing.
std::string Part(const std::string& text, const std::string& start, const std::string& end) {
    // The match includes `start` but not `end`. The search for `end` begins after `start`, so an
    // `end` inside `start` is not taken. Example: Part("x a) q\nb", "a) ", "\n") gives "a) q".
    // With no `end` after it, the part runs to the end of the text.
    const size_t from = text.find(start);
    if (from == std::string::npos) return "";
    const size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// `make` builds the whole text from the table. `part` cuts out one command's section. `spelled`
// writes a word the way the form escapes it, so searches match.
struct Form {
    std::string name;
    std::function<std::string(std::span<const CommandSpec>)> make;
    std::function<std::string(const std::string& text, std::string_view command)> part;
    std::function<std::string(std::string_view word)> spelled;  // as the form writes a word
};

std::string AsIs(std::string_view word) { return std::string(word); }

// Each part rule follows the layout the generator writes. A man section runs from ".SS name" to
// the next line starting ".S". Bash and zsh have one "name) optionlist=" line per command. A fish
// case block runs to the next case at the same indent, or to the end for the last one. A
// PowerShell hashtable entry closes at "\n    }\n".
std::vector<Form> Forms() {
    return {
        {"man", ManualPage,
         [](const std::string& text, std::string_view command) {
             // The command name is escaped too, because it appears escaped in the section header.
             return Part(text, ".SS " + RoffText(command) + "\n", "\n.S");
         },
         [](std::string_view word) { return RoffText(word); }},
        {"bash", BashCompletion,
         [](const std::string& text, std::string_view command) { return Part(text, "    " + std::string(command) + ") optionlist=", "\n"); },
         AsIs},
        {"zsh", ZshCompletion,
         [](const std::string& text, std::string_view command) { return Part(text, "    " + std::string(command) + ") optionlist=", "\n"); },
         AsIs},
        {"fish", FishCompletion,
         [](const std::string& text, std::string_view command) {
             return Part(text, "        case '" + std::string(command) + "'\n", "        case ");
         },
         AsIs},
        {"powershell", PowerShellCompletion,
         [](const std::string& text, std::string_view command) { return Part(text, "    '" + std::string(command) + "' = @{", "\n    }\n"); },
         AsIs},
    };
}

// A word stands in `part` on its own, not as the start of a longer option (--force in
// --forced) or inside another word.
bool HasWord(const std::string& part, const std::string& word) {
    // Hyphens and underscores count as word characters, so "--force" found inside "--forced" is
    // not a match.
    const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; };
    // The search restarts one character after each hit, so a later, standalone occurrence is still
    // found after a rejected one.
    for (size_t at = part.find(word); at != std::string::npos; at = part.find(word, at + 1)) {
        // A roff font change (\fB) may stand right before it.
        const bool startsAlone = at == 0 || !isWordChar(part[at - 1]) || (at >= 3 && part.compare(at - 3, 2, "\\f") == 0);
        // Standalone at the end means at the end of the part, or followed by a character that is
        // not a word character.
        const bool endsAlone = at + word.size() == part.size() || !isWordChar(part[at + word.size()]);
        if (startsAlone && endsAlone) return true;
    }
    return false;
}

// Every command in the table must have a section in every form. Every option name, choice and
// operand word of that command must appear in that section.
TEST(ReferenceTexts, EveryPartOfTheTableStandsInEachForm) {
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    ASSERT_FALSE(commands.empty());
    for (const Form& form : Forms()) {
        const std::string text = form.make(commands);
        for (const CommandSpec& command : commands) {
            SCOPED_TRACE(form.name + ": " + std::string(command.name));
            const std::string part = form.part(text, command.name);
            // ASSERT leaves the whole test body, so a missing section stops the remaining forms
            // and commands as well.
            ASSERT_FALSE(part.empty()) << "no part for the command";
            for (const CommandOption& option : command.options) {
                EXPECT_TRUE(HasWord(part, form.spelled(option.rule.name))) << option.rule.name;
                for (const std::string& choice : ReadOptionValues(option.rule).choices)
                    EXPECT_NE(part.find(form.spelled(choice)), std::string::npos) << option.rule.name << " " << choice;
                if (form.name == "man") {
                    EXPECT_NE(part.find(RoffText(option.help)), std::string::npos) << option.help;
                } else if (ReadOptionValues(option.rule).names == NameKind::Layer) {
                    const std::string name(option.rule.name);
                    const std::string valued = form.name == "powershell" ? "'" + name + "' = '@layer'" : name + "=@layer";
                    EXPECT_NE(part.find(valued), std::string::npos) << valued;
                }
            }
            const OperandGrammar operands = ReadOperands(command.operand);
            for (const OperandWord& word : operands.words) EXPECT_TRUE(HasWord(part, word.word)) << word.word;
            if (form.name == "man") {
                // Man also carries the description paragraph, and each exit code as a bold number
                // line followed by its meaning line.
                EXPECT_NE(part.find(RoffText(Paragraph(command.description))), std::string::npos);
                for (const ExitCodeMeaning& meaning : command.exitCodes) {
                    EXPECT_NE(part.find(".B " + std::to_string(static_cast<int>(meaning.code)) + "\n" +
                                        RoffText(meaning.meaning) + "\n"),
                              std::string::npos)
                        << meaning.meaning;
                }
            } else {
                // Every completion offers --help. A runtime as the first operand completes from
                // @runtime. A program after "--" sets a flag, written 1, or $true in PowerShell.
                EXPECT_NE(part.find(form.spelled("--help")), std::string::npos);
                if (operands.first == NameKind::Runtime) {
                    EXPECT_NE(part.find("@runtime"), std::string::npos);
                }
                if (operands.programAfterDashes) {
                    EXPECT_TRUE(HasWord(part, form.name == "powershell" ? "$true" : "1"));
                }
            }
        }
    }
}

TEST(ReferenceTexts, TheOperandsAndValuesAreReadAsTheHelpWritesThem) {
    // Bracketed alternatives separated by '|' become words. Each word records the operand kind
    // after it: "disable <layer>" gives Layer, and "list" gives None. `first` is None because the
    // grammar starts with a word, not an operand.
    const OperandGrammar layers = ReadOperands("[list | enable <layer> | disable <layer>]");
    ASSERT_EQ(layers.words.size(), 3u);
    EXPECT_EQ(layers.words[0].word, "list");
    EXPECT_EQ(layers.words[0].then, NameKind::None);
    EXPECT_EQ(layers.words[2].word, "disable");
    EXPECT_EQ(layers.words[2].then, NameKind::Layer);
    EXPECT_EQ(layers.first, NameKind::None);
    // A grammar made only of operands has no words. The runtime comes first, and the program after
    // "--" is flagged.
    const OperandGrammar run = ReadOperands("<runtime> -- <program> [<arguments>...]");
    EXPECT_TRUE(run.words.empty());
    EXPECT_EQ(run.first, NameKind::Runtime);
    EXPECT_TRUE(run.programAfterDashes);
    EXPECT_EQ(ReadOperands("[<runtime>]").first, NameKind::Runtime);
    EXPECT_EQ(ReadOperands("").first, NameKind::None);
    // A '|' list gives the choices. A `<name>` built with true as its third field reads as layer
    // names. `<arch>` gives neither choices nor names.
    EXPECT_EQ(ReadOptionValues({"--arch", "x64|x86|both"}).choices, (std::vector<std::string>{"x64", "x86", "both"}));
    EXPECT_EQ(ReadOptionValues({"--layer", "<name>", true}).names, NameKind::Layer);
    EXPECT_EQ(ReadOptionValues({"--arch", "<arch>"}).names, NameKind::None);
    EXPECT_TRUE(ReadOptionValues({"--arch", "<arch>"}).choices.empty());
    EXPECT_TRUE(ReadOptionValues({"--json", ""}).choices.empty());
}

TEST(ReferenceTexts, RoffTextEscapesWhatRoffWouldRead) {
    // Hyphens become \-, and a backslash becomes \e. A leading '.' or '\'' gets \& so roff does
    // not read the line as a request. A newline becomes a space.
    EXPECT_EQ(RoffText("--arch x64"), "\\-\\-arch x64");
    EXPECT_EQ(RoffText("C:\\Tools"), "C:\\eTools");
    EXPECT_EQ(RoffText(".json files"), "\\&.json files");
    EXPECT_EQ(RoffText("'quoted'"), "\\&'quoted'");
    EXPECT_EQ(RoffText("two\nlines"), "two lines");
}

std::string FileText(const std::string& path) {
    // Binary mode, so line endings are compared byte for byte. A file that cannot be opened reads
    // as an empty string, and the comparison then fails.
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

#ifdef TOLVANE_REFERENCE_DIR
// Built only when the build defines the reference directory. The installed man page and the three
// Unix completions must equal the texts made now from the table.
TEST(ReferenceTexts, TheBuildsFilesAreTheTexts) {
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    const std::string dir = TOLVANE_REFERENCE_DIR;
    EXPECT_EQ(FileText(dir + "/share/man/man1/tolvanectl.1"), ManualPage(commands));
    EXPECT_EQ(FileText(dir + "/share/bash-completion/completions/tolvanectl"), BashCompletion(commands));
    EXPECT_EQ(FileText(dir + "/share/zsh/site-functions/_tolvanectl"), ZshCompletion(commands));
    EXPECT_EQ(FileText(dir + "/share/fish/vendor_completions.d/tolvanectl.fish"), FishCompletion(commands));
}
#endif

#ifdef TOLVANE_POWERSHELL_COMPLETER
// The PowerShell completer is a file kept in the source tree, so it is compared with what the
// current table would produce.
TEST(ReferenceTexts, TheZipsPowerShellCompleterIsTheTablesText) {
    EXPECT_EQ(FileText(TOLVANE_POWERSHELL_COMPLETER), PowerShellCompletion(TolvanectlCommands()))
        << "the Windows command table changed: write the completer again with\n"
           "  scripts/wine-run build/windows/ctl/tolvanectl-reference.exe powershell res/windows/tolvanectl-completion.ps1";
}
#endif

}  // namespace
