#pragma once
// The runtime library file itself, as far as it can be judged without loading it: a DLL for the
// machine the view's applications run on, whose imported DLLs the loader finds, exporting the
// function the loader negotiates with.

#include <string>

#include "catalogue/loader/context.hpp"
#include "catalogue/loader/verdict.hpp"

// Reads `libraryFile` (the file an application of `context.view` would load) and adds to
// `verdict`: library-not-pe, library-wrong-machine or library-no-negotiate-export (errors), or
// library-unreadable (a warning: the file could not be read here, which says nothing of the
// loader), and for a DLL of the right machine the findings of CheckLibraryDependencies.
// `negotiateFunction` is the export the manifest makes the loader ask for.
void CheckRuntimeLibrary(const std::string& libraryFile, const LoaderContext& context,
                         const std::string& negotiateFunction, LoaderVerdict& verdict);
