#pragma once
// One verdict per generation of the OpenXR loader: what an application whose loader lies in a
// range of versions gets, the ranges with identical verdicts merged, and the one sentence that
// says where they part.
//
//     const std::vector<LoaderGeneration> loaders = MergeGenerations(perRange);
//     if (std::optional<Finding> differ = GenerationsDiffer(loaders, subject)) Show(*differ);

#include <optional>
#include <string>
#include <vector>

#include "catalogue/layers/chain.hpp"
#include "catalogue/loader/finding.hpp"
#include "catalogue/loader/loader_version.hpp"

struct LoaderGeneration {
    std::optional<LoaderVersion> from;  // nullopt: every older version
    std::optional<LoaderVersion> to;    // nullopt: every newer version
    // The runtime loads and every layer of the chain of an application that is not elevated.
    bool activeRuntimeLoads = false;
    std::optional<std::string> runtime;     // the manifest that loader takes; nullopt for none
    // Linux: the active file it takes; nullopt for none. Where both names of one folder lead to
    // the same manifest, as "tolvanectl set" writes them, merged ranges keep the oldest's.
    std::optional<std::string> activeFile;
    std::optional<LayerChains> chains;      // nullopt where the layers could not be read

    // For the sentence and its finding, not part of the verdict: whether the runtime itself
    // loads, its name, and what keeps the application from an instance.
    bool runtimeLoads = false;
    std::string runtimeName;
    std::optional<Finding> blocking;

    bool SameVerdict(const LoaderGeneration& other) const;
};

// One element per range of LoaderRanges(), in its order: consecutive ones with the same verdict
// become one, from the first's start to the last's end.
std::vector<LoaderGeneration> MergeGenerations(const std::vector<LoaderGeneration>& perRange);

// Where the generations part, the finding "loaders-differ" (an error when some generation gets
// no instance, a warning when each gets one but not the same runtime): its message the one
// sentence ("Applications with a loader older than 1.0.29 get "Monado"; with 1.0.29 or newer,
// "SteamVR"."), its subject and advice those of what keeps a generation from its runtime, or
// `subject` and `advice`. nullopt where there is one generation.
std::optional<Finding> GenerationsDiffer(const std::vector<LoaderGeneration>& loaders, const std::string& subject,
                                         const std::string& advice);

// A generation of `range` with what its loader makes of the runtime; its verdict follows from
// that and the standard chain, what blocks it from `runtimeBlocking` or the failing chain.
LoaderGeneration MakeGeneration(const LoaderRange& range, bool runtimeLoads, std::optional<std::string> runtime,
                                std::optional<LayerChains> chains, const Finding* runtimeBlocking);

// The element whose range holds `version`.
const LoaderGeneration& GenerationOf(const std::vector<LoaderGeneration>& loaders, const LoaderVersion& version);
