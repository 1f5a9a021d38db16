#pragma once
// Discovery: the one reading of the registry that fills RuntimeList.

// Reads "ActiveRuntime" and the value names under AvailableRuntimes (HKEY_LOCAL_MACHINE) and
// hands each name, trimmed, to AddRuntimeFromManifest in the registry's enumeration order.
// It appends to RuntimeList and does not empty it first: the window's creation handler does
// that before calling it. Registry and manifest errors propagate; records appended before an
// error stay.
void DiscoverRuntimes();
