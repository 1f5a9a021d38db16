#pragma once
// What the commands unset, register and forget write, on each system: the places that make a
// runtime active (Windows: "ActiveRuntime" of each view; Linux: the active files of the user's
// or the system's folder) and the registration of a runtime (Windows: its AvailableRuntimes
// value; Linux has no such list). The commands' text and checks are written once, over these.

#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"
#include "ctl/cli/command.hpp"

// A place that makes a runtime active, with the words that name it in the command's output.
struct ActivePlace {
    std::string label;  // "x64", or the file's path
    Place place;
};

// The options that choose them: --arch on Windows; --system (and --arch refused) on Linux.
std::vector<CommandOption> ActivePlaceOptions();
// The places those options choose. Raises EUsageError for a choice the system does not offer.
std::vector<ActivePlace> ChosenActivePlaces(const ParsedOptions& parsed);

// The options of register and forget (--arch on Windows).
std::vector<CommandOption> RegistrationOptions();

// The value that registers `manifestPath` (made absolute) in each chosen view: a DWORD 0 under
// AvailableRuntimes, as installers write it, labelled with its view. Raises EUsageError on
// Linux, which has no such list, and for a relative path that cannot be made absolute.
std::vector<std::pair<std::string, PlaceWrite>> RegistrationWrites(const std::string& manifestPath,
                                                                   const ParsedOptions& parsed);

// The registration that `runtime` (index, path or name, as set takes it) names in each chosen
// view, and its removal. Raises ECommandFailure NoSuchRuntime as set does, EUsageError on Linux.
std::vector<std::pair<std::string, PlaceWrite>> ForgetWrites(const std::string& runtime, const ParsedOptions& parsed);
