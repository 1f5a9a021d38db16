#pragma once
// How wide the human forms of a command may be: the console's width, or no limit with --wide
// or when the output goes to a file or a pipe (0 stands for no limit).

#include <cstddef>

#include "platform/base/option_parser.hpp"
#include "platform/base/text_sink.hpp"

inline constexpr OptionRule wideOption{"--wide", ""};
inline constexpr const char* wideHelp = "everything in full, not fitted to the console";

inline size_t OutputWidth(const ParsedOptions& parsed, const TextSink& out) {
    if (parsed.Has(wideOption.name)) return 0;
    return out.Columns().value_or(0);
}
