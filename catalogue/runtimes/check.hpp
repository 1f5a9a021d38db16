#pragma once
// Whether the OpenXR loader of one registry view would load the runtime whose manifest path it
// is given, by the loader's own rules (src/loader/manifest_file.cpp and runtime_interface.cpp,
// of the context's loader version), and every reason why not. Only reads files; never loads a library.

#include <string>

#include "catalogue/loader/context.hpp"
#include "catalogue/loader/manifest.hpp"
#include "catalogue/loader/verdict.hpp"

// The path must be fully qualified, end in ".json", name a file (not a folder or a device) and
// hold a manifest the loader accepts; the library it names must be where the loader looks, a
// DLL for the view's machine whose imported DLLs the system finds, and export the negotiation
// function. A path outside ASCII is a warning that still keeps loader 1.0.20 from opening it.
// The findings' ids begin with "active-", "manifest-", "library-" and "dependency-".
LoaderVerdict CheckRuntimeForLoader(const std::string& manifestPath, const LoaderContext& context);

// The finding for a manifest the loader rejects (none for ManifestRejection::None), on both
// systems: "manifest-unreadable", "manifest-not-object", "manifest-format-version-missing", ...
void AddManifestRejection(const LoaderManifest& manifest, const std::string& path, LoaderVerdict& verdict);
