#pragma once
// Whether the DLLs a library imports, and the DLLs those import, are where the OpenXR loader's
// call finds them: LoadLibraryW(path), and when that fails with ERROR_MOD_NOT_FOUND a retry
// with LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR. Read from the files;
// nothing is loaded. Each try searches for every DLL of the tree with one order:
// - both: API sets ("api-ms-win-...", "ext-ms-...") need no file, KnownDLLs come from the
//   system folder, the Visual C++ 2005 and 2008 runtimes from the side-by-side store (not
//   judged);
// - LoadLibraryW: the system folder of the view, the 16-bit one, the Windows folder, PATH;
// - the retry: the library's own folder, the system folder of the view.
// Both search the application's folder first, which is each application's own: a DLL found
// nowhere else might still be there. A file of another machine is passed over, as the system
// does, and when only such files are found the call fails with ERROR_BAD_EXE_FORMAT, after
// which the loader does not retry; nor does it after ERROR_PROC_NOT_FOUND, a DLL that lacks a
// function its importer takes from it. DLLs found in the system folders are the system's own
// and are not followed further, nor are their exports checked, except for the Visual C++
// runtime's; each DLL is followed once, to a bounded depth.

#include <string>

#include "catalogue/loader/context.hpp"
#include "catalogue/loader/verdict.hpp"

// `libraryFile` is the library as an application of `context.view` reaches it, already known
// to be a DLL of the view's machine. The verdict loads unless a required DLL keeps it from
// loading, with the errors dependency-missing (for the Visual C++ runtime DLLs the advice names
// the Redistributable), dependency-wrong-machine, dependency-missing-function,
// dependency-damaged or dependency-split-search;
// dependency-on-path is a warning (found only through PATH, which depends on how the
// application is started); dependency-delay-missing and dependency-too-deep are notes.
LoaderVerdict CheckLibraryDependencies(const std::string& libraryFile, const LoaderContext& context);
