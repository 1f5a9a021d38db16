// Command-line splitting on any UTF-16 text (the input's bytes in pairs, little-endian),
// checked against a splitter written here as a plain state machine from the rules.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "platform/base/text.hpp"

namespace {

// Splits by the rules directly: characters 1 to 0x20 separate tokens outside quotes, and character
// 0 counts as an ordinary character.
std::vector<std::string> ExpectedTokens(std::u16string_view line) {
    std::vector<std::string> tokens;
    std::u16string token;
    bool inToken = false, quoting = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        const bool separator = c >= 1 && c <= 0x20;
        if (!inToken) {
            if (separator) continue;
            inToken = true;
            quoting = false;
            token.clear();
        }
        if (c == u'"') {
            // A doubled quote is consumed whole and adds nothing, and quoting stays as it was:
            // a""b gives ab.
            if (i + 1 < line.size() && line[i + 1] == u'"') {
                ++i;
            } else {
                // A lone quote only toggles quoting and is never kept, so "a b" gives the single
                // token a b.
                quoting = !quoting;
            }
        } else if (separator && !quoting) {
            tokens.push_back(Utf16ToUtf8(token));
            inToken = false;
        } else {
            token += c;
        }
    }
    // Closes a token that the end of the line cut off, including a quote that was never closed.
    if (inToken) tokens.push_back(Utf16ToUtf8(token));
    return tokens;
}

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "command_line_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string line;
    // Each pair of bytes forms one code unit, low byte first (41 00 gives A); an odd last byte is
    // dropped.
    for (size_t i = 0; i + 1 < size; i += 2) line += static_cast<char16_t>(data[i] | (data[i + 1] << 8));

    const std::vector<std::string> tokens = SplitCommandLine(line);
    if (tokens != ExpectedTokens(line)) Fault("tokens differ");
    for (const std::string& token : tokens) {
        if (token.find('"') != std::string::npos) Fault("a double quote kept in a token");
    }
    const CommandLineArguments arguments = MakeArguments(line, "C:\\Tolvane.exe");
    // The executable counts as the first token, so an empty line gives an expected count of -1.
    if (arguments.count != static_cast<int>(tokens.size()) - 1) Fault("wrong argument count");
    if (arguments.executable != "C:\\Tolvane.exe") Fault("argument 0 not the module's path");
    // With no tokens, begin()+1 would step past the end, so rest stays empty instead.
    const std::vector<std::string> rest(tokens.empty() ? tokens.end() : tokens.begin() + 1, tokens.end());
    if (arguments.params != rest) Fault("arguments are not the tokens after the first");
    return 0;
}
