#include "tests/support/runtime_fixture.hpp"

#include <cstdio>

std::string JsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (code < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", code);
            quoted += escape;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string WriteRuntime(const TempDir& dir, std::string_view stem, std::string_view displayName) {
    const std::string stemText(stem);
    const size_t slash = stemText.find_last_of("/\\");
    const std::string library = (slash == std::string::npos ? stemText : stemText.substr(slash + 1)) + ".dll";
    dir.Write(stemText + ".dll", "");
    // A bare library name: found beside the manifest on every host, whatever its separators.
    return dir.Write(stemText + ".json",
                     "{\n"
                     "  \"file_format_version\": \"1.0.0\",\n"
                     "  \"runtime\": {\n"
                     "    \"name\": " + JsonQuoted(displayName) + ",\n"
                     "    \"library_path\": " + JsonQuoted(library) + "\n"
                     "  }\n"
                     "}\n");
}
