#pragma once
// The runtime library file itself, as far as it can be judged without loading it: a DLL for the
// machine the view's applications run on, exporting the function the loader negotiates with.

#include <string>

#include "catalogue/loader_context.hpp"
#include "catalogue/loader_verdict.hpp"

// Reads `libraryFile` (the file an application of `view` would load) and adds to `verdict`:
// library-not-pe, library-wrong-machine or library-no-negotiate-export (errors), or
// library-unreadable (a warning: the file could not be read here, which says nothing of the
// loader). `negotiateFunction` is the export the manifest makes the loader ask for.
void CheckRuntimeLibrary(const std::string& libraryFile, RegistryView view, const std::string& negotiateFunction,
                         LoaderVerdict& verdict);
