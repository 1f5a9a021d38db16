/*
 * Parses a Steam launch-options string into the environment, wrapper and OpenXR findings of the
 * game's command. Splitter turns the text into Words by shell or Windows quoting, making each
 * command separator a word of its own. ParseLaunchOptions then finds the command around
 * "%command%". It reads "NAME=value" settings until the first program (or just after "env"), hands
 * a "tolvanectl run" to ReadRun, and flags OpenXR assignments that land among program arguments.
 * When splitting fails there are no words at all, so only `text` and `problem` are filled.
 */
#include "catalogue/steam/launch_options.hpp"

#include <algorithm>

#include "platform/base/path_text.hpp"
#include "platform/base/text.hpp"

namespace {

// firstQuoted lets Assignment refuse a word whose "=" stands inside quotes.
struct Word {
    std::string text;
    size_t firstQuoted = std::string::npos;  // where quoted text begins in `text`
    bool quoted = false;                     // some of it was quoted or escaped
    bool separator = false;                  // ";", "&", "|", "&&" or "||": a command ends here
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Splitter {
public:
    // Each Splitter is used once: Shell or Windows consumes `text` from `pos` and accumulates into
    // `words`.
    explicit Splitter(std::string_view text) : text(text) {}

    // The shell's words: quotes and backslashes as sh reads them; "$" is left as it is, since
    // Steam's own variables are unknown here.
    std::vector<Word> Shell() {
        while (pos < text.size()) {
            const char c = text[pos];
            if (IsBlank(c)) {
                EndWord();
                ++pos;
            } else if (c == ';' || c == '&' || c == '|') {
                EndWord();
                // "&&" and "||" form one two-character separator, but ";;" gives two ";" words;
                // "a&&b" splits into "a", "&&", "b".
                const size_t length = pos + 1 < text.size() && text[pos + 1] == c && c != ';' ? 2 : 1;
                words.push_back({std::string(text.substr(pos, length)), std::string::npos, false, true});
                pos += length;
            } else if (c == '#' && !open) {
                break;  // a comment to the end
            } else if (c == '\'') {
                MarkQuoted();
                const size_t end = text.find('\'', pos + 1);
                // Fail returns no words, discarding those already split.
                if (end == std::string_view::npos) return Fail("an unclosed single quote");
                current.text += text.substr(pos + 1, end - pos - 1);
                pos = end + 1;
            } else if (c == '"') {
                MarkQuoted();
                if (!DoubleQuoted()) return Fail("an unclosed double quote");
            } else if (c == '\\') {
                MarkQuoted();
                // A backslash before a newline continues the line and adds nothing; a trailing
                // lone backslash adds nothing but still makes a word.
                if (pos + 1 < text.size() && text[pos + 1] != '\n') current.text += text[pos + 1];
                pos += 2;
            } else {
                Take(c);
            }
        }
        EndWord();
        return words;
    }

    // A Windows command line's words, as the C runtime splits them.
    std::vector<Word> Windows() {
        bool inQuotes = false;
        while (pos < text.size()) {
            const char c = text[pos];
            if (IsBlank(c) && !inQuotes) {
                EndWord();
                ++pos;
            } else if (c == '\\') {
                // Before a double quote, each pair of backslashes gives one and an odd last one
                // escapes the quote: with three, the result is one backslash and a literal quote.
                // With an even count, the quote is left for the next pass to toggle quoting.
                size_t count = 0;
                while (pos < text.size() && text[pos] == '\\') ++count, ++pos;
                if (pos < text.size() && text[pos] == '"') {
                    current.text.append(count / 2, '\\');
                    open = true;
                    if (count % 2 == 1) {
                        MarkQuoted();
                        current.text += '"';
                        ++pos;
                    }
                } else {
                    current.text.append(count, '\\');
                    open = true;
                }
            } else if (c == '"') {
                MarkQuoted();
                // Inside quotes, a doubled quote gives one literal quote and quoting continues.
                if (inQuotes && pos + 1 < text.size() && text[pos + 1] == '"') {
                    current.text += '"';
                    pos += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++pos;
                }
            } else {
                Take(c);
            }
        }
        if (inQuotes) return Fail("an unclosed double quote");
        EndWord();
        return words;
    }

    // "" when splitting succeeded.
    const std::string& Problem() const { return problem; }

private:
    void Take(char c) {
        current.text += c;
        open = true;
        ++pos;
    }
    void MarkQuoted() {
        // Records the word's length at its first quote or escape; for A="b" that is 2, past the
        // "=" at 1, so the assignment still counts.
        if (!current.quoted) current.firstQuoted = current.text.size();
        current.quoted = true;
        open = true;
    }
    void EndWord() {
        // Tests `open` rather than empty text, so '' or "" gives an empty word.
        if (open) words.push_back(std::move(current));
        current = Word{};
        open = false;
    }
    // From the opening quote at `pos`; false when it never closes.
    bool DoubleQuoted() {
        for (++pos; pos < text.size(); ++pos) {
            const char c = text[pos];
            if (c == '"') {
                ++pos;
                return true;
            }
            if (c == '\\' && pos + 1 < text.size() && std::string_view("$`\"\\\n").find(text[pos + 1]) != std::string_view::npos) {
                if (text[pos + 1] != '\n') current.text += text[pos + 1];
                ++pos;
                continue;
            }
            current.text += c;
        }
        return false;
    }
    std::vector<Word> Fail(const char* what) {
        problem = what;
        return {};
    }

    std::string_view text;
    size_t pos = 0;
    std::vector<Word> words;
    Word current;
    bool open = false;
    std::string problem;
};

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsAsciiDigit(c); }

// "NAME=value" with the name and "=" unquoted, as the shell takes an assignment.
std::optional<EnvironmentSetting> Assignment(const Word& word) {
    const size_t equals = word.text.find('=');
    if (word.separator || equals == std::string::npos || equals == 0 || equals >= word.firstQuoted) return std::nullopt;
    if (!IsNameStart(word.text[0]) || !std::all_of(word.text.begin(), word.text.begin() + equals, IsNameChar))
        return std::nullopt;
    return EnvironmentSetting{word.text.substr(0, equals), word.text.substr(equals + 1)};
}

// The program's name without its folder and ".exe", lower-cased: "tolvanectl".
std::string ProgramName(const std::string& word) {
    // Both separators are tried under either syntax: "C:\Tools\Tolvanectl.EXE" gives "tolvanectl".
    const size_t slash = word.find_last_of("/\\");
    std::string name = LowerCase(slash == std::string::npos ? word : word.substr(slash + 1));
    if (name.ends_with(".exe")) name.resize(name.size() - 4);
    return name;
}

// Only the bare, unquoted word counts as the placeholder; HoldsPlaceholder also finds it inside
// quotes or other text.
bool IsPlaceholder(const Word& word) { return !word.quoted && word.text == commandPlaceholder; }
bool HoldsPlaceholder(const Word& word) { return word.text.find(commandPlaceholder) != std::string::npos; }

// The words of `tolvanectl run` from just after "run"; returns the index after the last one read.
size_t ReadRun(const std::vector<Word>& words, size_t i, size_t end, TolvanectlRun& run) {
    for (; i < end; ++i) {
        const std::string& text = words[i].text;
        if (text == "--") {
            run.gameFollows = i + 1 < end && IsPlaceholder(words[i + 1]);
            return i + 1;
        }
        if ((text == "--layer" || text == "--arch") && i + 1 < end) {
            if (text == "--layer") run.layers.push_back(words[i + 1].text);
            ++i;
        } else if (text.starts_with("--layer=")) {
            run.layers.push_back(text.substr(8));
        } else if (text == "--force") {
            run.force = true;
        } else if (!text.starts_with("--") && !run.runtime) {
            run.runtime = text;
        }
    }
    return i;
}

}  // namespace

bool IsOpenXrVariable(std::string_view name) {
    return name == "XR_RUNTIME_JSON" || name == "XR_ENABLE_API_LAYERS" || name == "XR_API_LAYER_PATH" ||
           name == "XR_LOADER_DEBUG" || name.starts_with("PRESSURE_VESSEL_IMPORT_OPENXR_1_");
}

LaunchOptions ParseLaunchOptions(std::string_view text, LaunchSyntax syntax) {
    LaunchOptions options;
    options.text = std::string(text);
    Splitter splitter(text);
    // After a failed split `words` is empty, so the steps below add nothing.
    const std::vector<Word> words = syntax == LaunchSyntax::Shell ? splitter.Shell() : splitter.Windows();
    options.problem = splitter.Problem();

    // The command that holds the game: from the last separator before the placeholder to the
    // next one. Without a placeholder every word is an argument of the game.
    const auto placeholder = std::find_if(words.begin(), words.end(), HoldsPlaceholder);
    // The first word holding the placeholder decides; "'%command%'" sets commandMangled and still
    // bounds the command.
    options.hasCommand = placeholder != words.end() && IsPlaceholder(*placeholder);
    options.commandMangled = placeholder != words.end() && !options.hasCommand;
    // The command lies between separators: in "A=1 ; B=2 %command% -x ; y", begin is at B=2, game
    // at %command% and end at the second ";".
    size_t begin = 0, end = words.size(), game = end;
    if (placeholder != words.end()) {
        game = static_cast<size_t>(placeholder - words.begin());
        for (size_t i = 0; i < game; ++i)
            if (words[i].separator) begin = i + 1;
        for (size_t i = game; i < words.size(); ++i)
            if (words[i].separator) {
                end = i;
                break;
            }
    }

    bool assigning = true;  // before the first program, or just after "env"
    size_t i = begin;
    for (; i < game; ++i) {
        // Settings count only while assigning: with "env A=1 %command%", A=1 is taken, but with
        // "gamemoderun A=1 %command%" it is not.
        if (const std::optional<EnvironmentSetting> setting = Assignment(words[i]); setting && assigning) {
            options.variables.push_back(*setting);
            continue;
        }
        const std::string name = ProgramName(words[i].text);
        assigning = name == "env";
        if (name == "tolvanectl" && i + 1 < game && words[i + 1].text == "run") {
            TolvanectlRun run;
            run.program = words[i].text;
            // Resumes one before ReadRun's result because the loop increments, so the words
            // ReadRun read are never taken as settings or programs.
            i = ReadRun(words, i + 2, end, run) - 1;
            options.run = std::move(run);
        } else if (const std::optional<EnvironmentSetting> late = Assignment(words[i]); late && IsOpenXrVariable(late->name)) {
            options.ignoredVariables.push_back(late->name);
        }
    }
    // After the game, or everywhere when there is no placeholder: arguments of the game.
    for (size_t j = placeholder == words.end() ? 0 : game + 1; j < words.size(); ++j) {
        if (const std::optional<EnvironmentSetting> setting = Assignment(words[j]); setting && IsOpenXrVariable(setting->name))
            options.ignoredVariables.push_back(setting->name);
        // Without a placeholder, a "tolvanectl run" among the arguments still counts; !options.run
        // keeps any run the first loop already read.
        if (placeholder == words.end() && ProgramName(words[j].text) == "tolvanectl" && j + 1 < words.size() &&
            words[j + 1].text == "run" && !options.run) {
            TolvanectlRun run;
            run.program = words[j].text;
            ReadRun(words, j + 2, words.size(), run);
            options.run = std::move(run);
        }
    }
    return options;
}

bool TouchesOpenXr(const LaunchOptions& options) {
    const auto openXr = [](const EnvironmentSetting& setting) { return IsOpenXrVariable(setting.name); };
    return options.run || !options.ignoredVariables.empty() ||
           std::any_of(options.variables.begin(), options.variables.end(), openXr);
}

// Scans every setting, so the last one wins: "A=1 A=2" gives "2".
std::optional<std::string> VariableOf(const LaunchOptions& options, std::string_view name) {
    std::optional<std::string> value;
    for (const EnvironmentSetting& setting : options.variables)
        if (setting.name == name) value = setting.value;
    return value;
}
