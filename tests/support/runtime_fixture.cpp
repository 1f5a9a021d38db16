/*
 * Writes runtime manifests and their library files into a TempDir for tests that go through the
 * manifest reader. Both writers take the library's name from the stem's last component. The JSON
 * is assembled by hand, with every string passed through JsonQuoted.
 */
#include "tests/support/runtime_fixture.hpp"

#include <cstdio>

#include "tests/support/doctor_fixture.hpp"

std::string JsonQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped with a backslash.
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

namespace {

std::string LibraryFileName(const std::string& stem) {
    // Strips everything up to the last slash or backslash: "steam/alpha" gives "alpha.dll".
    const size_t slash = stem.find_last_of("/\\");
    return (slash == std::string::npos ? stem : stem.substr(slash + 1)) + ".dll";
}

}  // namespace

std::string WriteLoadableRuntime(const TempDir& dir, std::string_view stem, std::string_view displayName,
                                 std::string_view stub) {
    const std::string stemText(stem);
    const std::string library = LibraryFileName(stemText);
    dir.Write(stemText + ".dll", StubDllBytes(stub));
    // The C++ string is .\alpha.dll. JsonQuoted doubles the backslash, so the manifest holds
    // ".\\alpha.dll", a path relative to the manifest's folder.
    return dir.Write(stemText + ".json",
                     "{\"file_format_version\": \"1.0.0\", \"runtime\": {\"name\": " + JsonQuoted(displayName) +
                         ", \"library_path\": " + JsonQuoted(".\\" + library) + "}}\n");
}

std::string WriteRuntime(const TempDir& dir, std::string_view stem, std::string_view displayName) {
    const std::string stemText(stem);
    const std::string library = LibraryFileName(stemText);
    // The library is written before the manifest, so the manifest never names a file that is not
    // yet there.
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
