#pragma once
// How the human forms of tolvanectl name a registered entry and what is known of it: the same
// words in the list, in status and in error messages.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/runtimes/listing.hpp"

// The display name, or the manifest path when the manifest could not be read.
std::string EntryLabel(const ListedRuntime& entry);

// "usable" (only when the loader would load it, if it was judged), "loader rejects: <a few
// words>", "no path", "manifest missing", "library missing", or the manifest's exact error
// message when it cannot be read.
std::string StateText(const ListedRuntime& entry);

// A sentence as a clause after a colon or before a semicolon: its first letter in lower case
// when the word is an ordinary one, its closing period dropped.
// Clause("The library is built for x86.") == "the library is built for x86".
std::string Clause(std::string sentence);

// Why the entry is not one to make active, to follow a colon: its state when the manifest or
// the library is missing or broken (with the path that is missing, and without the closing
// period of a manifest's error), else what stops the loader. "" when it is usable and the
// loader would load it.
std::string UnusableReason(const ListedRuntime& entry);

// The index as list shows it, "-" when Tolvane.exe would give none.
std::string IndexText(const std::optional<int32_t>& index);

// What a registry value holds, for people: "0" for a DWORD 0, "C:\\a.json" for a string,
// "a; b" for a REG_MULTI_SZ, "0a0b" for anything else; "" when it holds no bytes.
std::string ValueText(const RegistryValue& value);

// Its type, then what it holds: "REG_DWORD 0", "REG_SZ C:\\a.json", "REG_NONE"; "-" when there
// is no value.
std::string DataText(const std::optional<RegistryValue>& value);

// The bytes in lower-case hexadecimal, two digits each: HexText({10, 255}) == "0aff".
std::string HexText(const std::vector<uint8_t>& bytes);

// Entries as an indented table (index, display name or "-", manifest path), for the lines
// under an error that asks the user to choose again.
std::vector<std::string> CandidateLines(const std::vector<const ListedRuntime*>& entries);
