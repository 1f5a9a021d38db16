#pragma once
// Activation: the program's one registry write.

#include <cstdint>

// Stores RuntimeList[index].ManifestPath as "ActiveRuntime" (REG_EXPAND_SZ) under
// HKEY_LOCAL_MACHINE\Software\Khronos\OpenXR\1. An index outside RuntimeList does nothing and
// touches no registry. The key is never created: when it cannot be opened for writing this
// raises ERegistryException "Failed to open key \"Software\\Khronos\\OpenXR\\1\" for writing: "
// followed by the system's reason; a failed write raises "Failed to set data for value ...".
void SetActiveOpenXR(int32_t index);
