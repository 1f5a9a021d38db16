/*
 * Builds, compares and describes verdicts per generation of the loader. MakeGeneration fills one
 * generation from a range's runtime check and layer chains. MergeGenerations folds consecutive
 * generations for which SameVerdict holds into one range. GenerationsDiffer turns two or more of
 * them into the one "loaders-differ" sentence, and GenerationOf picks the generation whose range
 * covers a version. Only the standard chain decides whether a generation gets an instance, while
 * SameVerdict compares the elevated chain too.
 */
#include "catalogue/doctor/generations.hpp"

namespace {

bool SameChain(const LayerChain& a, const LayerChain& b) {
    // The reason only counts when the chain fails, so differing reason text on working chains does
    // not split a range.
    return a.layers == b.layers && a.fails == b.fails && (!a.fails || a.reason == b.reason);
}

bool SameChains(const std::optional<LayerChains>& a, const std::optional<LayerChains>& b) {
    // Chains that could not be read match only other unread chains.
    if (!a || !b) return !a && !b;
    return SameChain(a->standard, b->standard) && SameChain(a->elevated, b->elevated);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "with loader 1.0.29", "with loader 1.0.29 to 1.1.35", "with loader 1.1.36 or newer"; the first
// range is said by where the next one starts ("with a loader older than 1.0.29").
std::string RangeText(const LoaderGeneration& generation, const LoaderGeneration* next) {
    // For example, when the next range starts at 1.0.29 the first reads "with a loader older than
    // 1.0.29"; with no next range it reads "with any loader".
    if (!generation.from) return next ? "with a loader older than " + next->from->Text() : "with any loader";
    if (!generation.to) return "with loader " + generation.from->Text() + " or newer";
    if (*generation.from == *generation.to) return "with loader " + generation.from->Text();
    return "with loader " + generation.from->Text() + " to " + generation.to->Text();
}

std::string OutcomeText(const LoaderGeneration& generation) {
    // Prefers the name from the manifest, then the manifest path, then "" when no runtime is
    // taken.
    const std::string name = generation.runtimeName.empty() ? generation.runtime.value_or("") : generation.runtimeName;
    std::string text = !generation.runtime    ? "find no runtime"
                       : generation.runtimeLoads ? "get " + Quoted(name)
                                                 : "fail on " + Quoted(name);
    if (generation.chains && generation.chains->standard.fails)
        text += ", and xrCreateInstance fails with " + *generation.chains->standard.fails + " (" +
                generation.chains->standard.reason + ")";
    return text;
}

// Keeps everything up to and including the last '/'. A path without '/' gives npos + 1 == 0, hence
// "".
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/') + 1); }

}  // namespace

bool LoaderGeneration::SameVerdict(const LoaderGeneration& other) const {
    // Both names of one folder leading to the same manifest, as "tolvanectl set" writes them,
    // are one choice.
    const bool sameFile = activeFile == other.activeFile ||
                          (activeFile && other.activeFile && runtime && FolderOf(*activeFile) == FolderOf(*other.activeFile));
    return activeRuntimeLoads == other.activeRuntimeLoads && runtime == other.runtime && sameFile &&
           SameChains(chains, other.chains);
}

std::vector<LoaderGeneration> MergeGenerations(const std::vector<LoaderGeneration>& perRange) {
    std::vector<LoaderGeneration> merged;
    for (const LoaderGeneration& generation : perRange) {
        // Only the end moves, so the merged element keeps the oldest range's start, activeFile,
        // name and blocking finding.
        if (!merged.empty() && merged.back().SameVerdict(generation)) merged.back().to = generation.to;
        else merged.push_back(generation);
    }
    return merged;
}

std::optional<Finding> GenerationsDiffer(const std::vector<LoaderGeneration>& loaders, const std::string& subject,
                                         const std::string& advice) {
    if (loaders.size() < 2) return std::nullopt;
    std::string message = "Applications ";
    for (size_t i = 0; i < loaders.size(); ++i) {
        if (i > 0) message += "; ";
        message += RangeText(loaders[i], i + 1 < loaders.size() ? &loaders[i + 1] : nullptr);
        message += " ";
        message += OutcomeText(loaders[i]);
    }
    message += ".";
    Finding finding{"loaders-differ", Severity::Warning, subject, message, advice};
    // Any generation without an instance raises the finding to Error. The first such generation
    // that has a blocking finding lends its subject and advice; otherwise the caller's stay.
    for (const LoaderGeneration& generation : loaders) {
        if (generation.activeRuntimeLoads) continue;
        // Some applications get no instance: as much an error as when none gets one.
        finding.severity = Severity::Error;
        if (!generation.blocking) continue;
        finding.subject = generation.blocking->subject;
        finding.advice = generation.blocking->advice;
        break;
    }
    return finding;
}

LoaderGeneration MakeGeneration(const LoaderRange& range, bool runtimeLoads, std::optional<std::string> runtime,
                                std::optional<LayerChains> chains, const Finding* runtimeBlocking) {
    LoaderGeneration generation;
    generation.from = range.from;
    generation.to = range.to;
    generation.runtimeLoads = runtimeLoads;
    generation.runtime = std::move(runtime);
    generation.chains = std::move(chains);
    // Only the standard chain's failure blocks the instance; a failing elevated chain affects
    // SameVerdict alone.
    const LayerChain* failing = generation.chains && generation.chains->standard.fails ? &generation.chains->standard : nullptr;
    generation.activeRuntimeLoads = runtimeLoads && !failing;
    // The runtime's own blocking finding takes precedence, so when both apply the chain's failure
    // shows only in the sentence.
    if (runtimeBlocking) {
        generation.blocking = *runtimeBlocking;
    } else if (failing) {
        generation.blocking = Finding{"layers-chain-fails", Severity::Error, "API layers",
                                      "xrCreateInstance fails with " + *failing->fails + ": " + failing->reason + ".",
                                      "See \"tolvanectl layers\" for each layer's state, and correct or remove what "
                                      "the reason names."};
    }
    return generation;
}

// Bounds are inclusive and the first match wins; when no range holds the version the last element
// is returned, so loaders must not be empty.
const LoaderGeneration& GenerationOf(const std::vector<LoaderGeneration>& loaders, const LoaderVersion& version) {
    for (const LoaderGeneration& generation : loaders)
        if ((!generation.from || *generation.from <= version) && (!generation.to || version <= *generation.to))
            return generation;
    return loaders.back();
}
