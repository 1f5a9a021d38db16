#pragma once
// A path with every symbolic link, "." and ".." resolved (realpath(3)); nullopt when that fails,
// for a missing file or a dangling link among others.

#include <optional>
#include <string>

std::optional<std::string> ResolvedPath(const std::string& path);
