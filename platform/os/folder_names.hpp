#pragma once
// The names of the folders directly inside a folder, sorted byte by byte; "." and ".." left
// out; empty when it cannot be listed. Paths are UTF-8.
//
//     SubfolderNames("/home/ada/.local/share/Steam/userdata") == {"12345678", "87654321"}

#include <string>
#include <vector>

std::vector<std::string> SubfolderNames(const std::string& folder);
// The same for the regular files in it (links followed).
std::vector<std::string> FileNamesIn(const std::string& folder);
