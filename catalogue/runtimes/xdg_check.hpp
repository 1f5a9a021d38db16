#pragma once
// A runtime manifest on Linux as loader 1.0.20 (Debian 12's) takes it: the file, its JSON, its
// library found as the loader finds it, and that library judged as the dynamic linker would
// load it. The Linux counterpart of catalogue/runtimes/check.hpp and judgement.hpp.

#include <string>

#include "catalogue/libraries/so_check.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/loader/xdg_search.hpp"
#include "catalogue/runtimes/listing.hpp"

// The manifest the loader takes and its library, by loader 1.0.20's rules: adds a finding for
// each fault to `verdict`.
void CheckXdgManifest(const std::string& manifestPath, SharedLibraryFiles& files, LoaderVerdict& verdict);

// Judges every entry of `listing` as the doctor judges the manifest the loader takes: whether
// loader 1.0.20 would load it if it were made active (catalogue/runtimes/judgement.hpp's verdict,
// on Linux), with the library files and the linker's cache the listing read.
void JudgeForXdgLoader(RuntimeListing& listing, SharedLibraryFiles& files);
