#pragma once
// Which of the loader's candidate files exist on this machine, as the loader asks: it takes the
// first path that std::filesystem::exists() calls existing, which follows links. A dangling link
// does not exist for it, so the search goes on behind it; a folder it may not search makes
// exists() raise, and the loader fails (XR_ERROR_RUNTIME_FAILURE) without looking further.

#include <optional>
#include <string>
#include <vector>

#include "catalogue/loader/xdg_search.hpp"

enum class CandidateState {
    Missing,       // nothing there
    DanglingLink,  // a symbolic link whose target is missing
    Exists,        // a file (or a folder, or anything else) the loader will take
    Unsearchable,  // asking failed (a folder on the way may not be searched, a loop of links)
};

struct ProbedCandidate {
    ActiveCandidate candidate;
    CandidateState state = CandidateState::Missing;
    bool isLink = false;      // the name itself is a symbolic link
    std::string linkTarget;   // then what it holds, as written
    std::string realPath;     // Exists: the path with every link resolved
    bool regularFile = false; // Exists: the target is a regular file
    std::string error;        // Unsearchable: the system's text
};

struct ActiveFileSearch {
    std::vector<ProbedCandidate> candidates;  // ActiveRuntimeCandidates, each probed
    // The candidate loader 1.0.20 takes (it knows only "active_runtime.json") and the one loaders
    // from 1.0.29 take; nullopt when that loader finds none or fails first. With XR_RUNTIME_JSON
    // set, both loaders take that file instead (see `runtimeJson`).
    std::optional<size_t> legacyChoice;
    std::optional<size_t> newerChoice;
    // The candidate at which each loader's search fails, when it fails before it has a choice.
    std::optional<size_t> legacyFailure;
    std::optional<size_t> newerFailure;
    std::optional<std::string> runtimeJson;  // XR_RUNTIME_JSON when set and not empty

    // The candidate an application with loader 1.0.20 takes, or nullptr.
    const ProbedCandidate* Legacy() const { return legacyChoice ? &candidates[*legacyChoice] : nullptr; }
    const ProbedCandidate* Newer() const { return newerChoice ? &candidates[*newerChoice] : nullptr; }
};

ActiveFileSearch ProbeActiveFiles(const XdgEnvironment& env, std::string_view arch);

// Probes one path the way the loader asks of a candidate.
ProbedCandidate ProbeCandidate(const ActiveCandidate& candidate);
