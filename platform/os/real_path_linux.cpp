/*
 * Resolves a path through realpath(3), which allocates the result itself when given nullptr; the
 * text is copied out before that buffer is freed.
 */
#include "platform/os/real_path.hpp"

#include <climits>
#include <cstdlib>

std::optional<std::string> ResolvedPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return std::nullopt;
    std::string text(resolved);
    std::free(resolved);
    return text;
}
