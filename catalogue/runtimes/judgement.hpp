#pragma once
// One verdict per registered entry: whether the OpenXR loader of its view would load it if it
// were made active. It is the doctor's own check (catalogue/runtimes/check.hpp), so that list,
// status, set, guard and run say what the doctor says.
//
//     RuntimeListing x64 = ListRuntimes(ReadRegistration(RegistryView::Bits64));
//     JudgeForLoader(x64, ReadLoaderContext(RegistryView::Bits64));
//     if (!x64.runtimes[0].loader->loads) Warn(x64.runtimes[0].loader->shortReason);

#include <string>

#include "catalogue/loader/finding.hpp"
#include "catalogue/loader/context.hpp"
#include "catalogue/runtimes/listing.hpp"

// The verdict for the manifest at `manifestPath`, as registered and trimmed.
LoaderJudgement JudgeForLoader(const std::string& manifestPath, const LoaderContext& context);

// Judges every entry of `listing`; `context` is that of the listing's view.
void JudgeForLoader(RuntimeListing& listing, const LoaderContext& context);

// A finding that stops the loader, in a few words for a table's state: "32-bit library",
// "bare library name", "no file_format_version". Its id for a finding it has no words for.
std::string ShortReason(const Finding& finding);
