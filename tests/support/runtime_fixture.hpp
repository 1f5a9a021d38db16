#pragma once
// Runtimes on disk for tests that go through the manifest reader: a manifest the reader
// accepts and the library file it names.

#include <string>
#include <string_view>

#include "tests/support/temp_dir.hpp"

// Writes `stem`.json (stem may hold folders) whose "runtime.name" is `displayName` and whose
// "runtime.library_path" is the bare file name of `stem`.dll, written beside it as an empty
// file (only its existence counts). Returns the manifest's full path.
// WriteRuntime(dir, "steam/alpha", "SteamVR") -> ".../steam/alpha.json", library "alpha.dll".
std::string WriteRuntime(const TempDir& dir, std::string_view stem, std::string_view displayName);

// A runtime the OpenXR loader of its view would load: `stem`.json with "file_format_version"
// 1.0.0 and a "library_path" relative to it (".\\<name>.dll"), beside it a copy of the test DLL
// stub_<stub>.dll (tests/support/dlls). Returns the manifest's full path.
std::string WriteLoadableRuntime(const TempDir& dir, std::string_view stem, std::string_view displayName,
                                 std::string_view stub = "negotiate_x64");

// `text` as a JSON string literal, quotes included: JsonQuoted("a\"b") == "\"a\\\"b\"".
std::string JsonQuoted(std::string_view text);
