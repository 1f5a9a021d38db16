#pragma once
// "ActiveRuntime" of one registry view as the OpenXR loader of the context's version reads it:
// RegGetValueW for REG_SZ, or REG_EXPAND_SZ with its references expanded, into a buffer of 1024
// UTF-16 units; then, before 1.1.36, the text split at ";" and the first part that names an
// existing ".json" file taken (from 1.1.36, the whole text as one path); then that manifest and
// its library.

#include <optional>
#include <string>

#include "catalogue/loader/context.hpp"
#include "catalogue/loader/verdict.hpp"
#include "catalogue/runtimes/registration.hpp"

struct ActiveRuntimeVerdict {
    LoaderVerdict verdict;     // loads when an application of the view, reading the registry, gets the runtime
    std::string manifestPath;  // the manifest path the loader would try; empty when it has none
    // The manifest the loader takes: an existing ".json" file the value, or the piece of it
    // taken, names; nullopt when it takes none.
    std::optional<std::string> taken;
};

// `expanded` is the value's text after expansion when it is REG_EXPAND_SZ (nullopt reads it
// unexpanded). No "ActiveRuntime" is an error in the 64-bit view and only worth knowing in the
// 32-bit one, where most machines have none; either way nothing loads.
ActiveRuntimeVerdict CheckActiveRuntime(const ActiveRuntimeSetting& setting, const std::optional<std::string>& expanded,
                                        const LoaderContext& context);

// The loader's key in `view`, as people write it: "HKLM\\Software\\WOW6432Node\\Khronos\\OpenXR\\1"
// for the 32-bit view; and "ActiveRuntime" in it.
std::string OpenXrKeySubject(RegistryView view);
std::string ActiveRuntimeSubject(RegistryView view);
