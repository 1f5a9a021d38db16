#pragma once
// What a program's manifest asks of the system when the program starts: the rights it wants.
//
//     RequestedExecutionLevel(ReadPeImage(bytes).manifest) == "requireAdministrator"

#include <string>
#include <string_view>

// The "level" of the manifest's requestedExecutionLevel element ("asInvoker",
// "highestAvailable", "requireAdministrator"), whatever namespace prefix the element carries;
// "" when the manifest has none. Comments are skipped: templates leave the element there,
// commented out.
std::string RequestedExecutionLevel(std::string_view manifest);
