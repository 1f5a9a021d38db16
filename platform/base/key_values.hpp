#pragma once
// Valve's KeyValues text (the ".vdf" and ".acf" files Steam writes): quoted or bare keys, each
// followed by a quoted or bare value or by a block in braces; "//" starts a comment to the end
// of the line; in quoted text a backslash escapes "\\", "\"", "n" and "t".
//
//     "libraryfolders" { "0" { "path" "/home/ada/.local/share/Steam" } }
//     ReadKeyValues(text).roots[0].children[0].Value("path") == "/home/ada/.local/share/Steam"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct KeyValue {
    std::string key;
    std::string value;               // empty for a block
    bool isBlock = false;
    std::vector<KeyValue> children;  // a block's entries, in order

    // The value of the first child named `key` (compared byte for byte) that is no block.
    std::optional<std::string> Value(std::string_view key) const;
};

struct KeyValuesReading {
    std::vector<KeyValue> roots;
    std::string problem;  // empty when the whole text was read: "an unclosed block", ...
};

// Never recurses: blocks nest at most 256 deep, deeper text is a problem.
KeyValuesReading ReadKeyValues(std::string_view text);
