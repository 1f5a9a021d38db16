#pragma once
// Activation: the program's one registry write. Each goes through the journal's writer
// (journal_session.hpp): recorded first in a program that keeps the journal.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"
#include "platform/os/registry_view.hpp"

// Stores `manifestPath` exactly as given as "ActiveRuntime" (REG_EXPAND_SZ, one terminating
// null) under HKEY_LOCAL_MACHINE\Software\Khronos\OpenXR\1 in `view`, replacing a value of any
// type. The key is never created: when it cannot be opened for writing this raises
// ERegistryException "Failed to open key \"Software\\Khronos\\OpenXR\\1\" for writing: "
// followed by the system's reason; a failed write raises "Failed to set data for value ...".
// Both carry the system's code (5 without administrator rights).
void WriteActiveRuntime(RegistryView view, const std::string& manifestPath);

// One view's "ActiveRuntime" and the manifest path it is to hold.
struct ActiveRuntimeWrite {
    RegistryView view = RegistryView::Bits64;
    std::string manifestPath;
};

// WriteActiveRuntime for several views, all or none: every view's key is opened for writing
// before the first value is written, so a view that refuses (no administrator rights, no key)
// leaves every view as it was. Only a write that fails once its key is open (a full registry)
// leaves the views before it written. Raises what WriteActiveRuntime raises.
void WriteActiveRuntimes(const std::vector<ActiveRuntimeWrite>& writes);

// The places and states those writes make, for a plan shown before it is carried out.
std::vector<PlaceWrite> ActiveRuntimePlaces(const std::vector<ActiveRuntimeWrite>& writes);

// Makes RuntimeList[index] the active runtime in the 64-bit view. An index outside RuntimeList
// does nothing and touches no registry.
void SetActiveOpenXR(int32_t index);
