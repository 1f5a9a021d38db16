#pragma once
// The program's modules, set up in a fixed order at start and taken down in reverse at the end.
// Start-up names the order in code instead of leaving it to static initialisation.

#include <functional>

// Runs `initialize` now and remembers `finalize` for FinalizeModules.
void InitializeModule(const std::function<void()>& initialize, std::function<void()> finalize);

// Runs the remembered finalisations, the last initialised module first, each once.
void FinalizeModules();
