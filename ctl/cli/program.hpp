#pragma once
// What tolvanectl calls itself: the first word of every error line, and the version it shows.

#include <string_view>

inline constexpr std::string_view programName = "tolvanectl";
