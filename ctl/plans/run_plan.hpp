#pragma once
// What `tolvanectl run` decides before it starts the program: which registry view the
// program's loader reads, and what to warn of when the loader will not take XR_RUNTIME_JSON.

#include <optional>
#include <string>
#include <string_view>

#include <vector>

#include "ctl/views/arch.hpp"
#include "ctl/cli/command.hpp"
#include "platform/binary/pe_image.hpp"

inline constexpr OptionRule layerOption{"--layer", "<name>", true};

// What `run` was given: <runtime> before "--", the program and its arguments after it.
struct RunOperands {
    std::string runtime;
    std::vector<std::string> command;  // the program as typed first
};

// Raises EUsageError unless exactly <runtime> stands before "--" and a program after it.
RunOperands SplitRunOperands(const ParsedOptions& parsed);

// The view of the program's OpenXR loader: `arch` when given (x64 or x86; both is a usage
// error), else x86 for a 32-bit x86 program and x64 for anything else, a file that is no
// program included.
RegistryView ProgramView(const PeImage& program, const std::optional<std::string>& arch);

// True when the program has a window of its own rather than a console.
bool HasWindow(const PeImage& program);

// The warning lines ("tolvanectl: warning: ...", each ending in "\n") to write before `program`
// starts: when `elevated` (this process runs elevated, and the program inherits that) or when
// its manifest asks for requireAdministrator or highestAvailable. The loader then ignores
// XR_RUNTIME_JSON; the program is started all the same, since the layers still count.
std::string RunWarnings(std::string_view program, bool elevated, std::string_view executionLevel);

// The same on Linux, where secure execution takes the loader's variables away: when this
// process runs with another effective user or group (`selfSetId`), or the program's file has
// `bit` ("setuid" or "setgid"; "" for neither).
std::string SetIdWarnings(std::string_view program, bool selfSetId, std::string_view bit);
