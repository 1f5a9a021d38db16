/*
 * Finds, among the loader's candidate active-runtime files, the one each loader version takes.
 * ProbeCandidate classifies one path with lstat and stat, sorting failures the way
 * std::filesystem::exists would. ProbeActiveFiles probes the candidates in order and records,
 * separately for the two loaders, the first existing candidate as the choice or the first
 * unsearchable one as the failure.
 */
#include "catalogue/loader/active_file_probe.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/os/real_path.hpp"

namespace {

// readlink adds no terminating NUL, so the length it returns sizes the string; a failed readlink
// gives an empty text.
std::string LinkText(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return "";
    target.resize(static_cast<size_t>(length));
    return target;
}

std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(path); }

}  // namespace

ProbedCandidate ProbeCandidate(const ActiveCandidate& candidate) {
    ProbedCandidate probed;
    probed.candidate = candidate;
    const std::string& path = candidate.path;
    struct stat linkStatus;
    // lstat looks at the name itself and stat at what it leads to; both are needed to tell a
    // dangling link from nothing.
    if (lstat(path.c_str(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        probed.isLink = true;
        probed.linkTarget = LinkText(path);
    }
    struct stat status;
    // stat follows links, so a link to a folder or device exists too, with regularFile false.
    if (stat(path.c_str(), &status) == 0) {
        probed.state = CandidateState::Exists;
        probed.realPath = RealPath(path);
        probed.regularFile = S_ISREG(status.st_mode);
        return probed;
    }
    // std::filesystem::status reports ENOENT and ENOTDIR as "not found"; anything else raises.
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) {
        probed.state = probed.isLink ? CandidateState::DanglingLink : CandidateState::Missing;
    } else {
        probed.state = CandidateState::Unsearchable;
        probed.error = std::strerror(error);
    }
    return probed;
}

ActiveFileSearch ProbeActiveFiles(const XdgEnvironment& env, std::string_view arch) {
    ActiveFileSearch search;
    // Recorded only; the candidate choices are still computed as if it were unset.
    if (env.runtimeJson && !env.runtimeJson->empty()) search.runtimeJson = env.runtimeJson;
    bool legacyDone = false, newerDone = false;
    for (const ActiveCandidate& candidate : ActiveRuntimeCandidates(env, arch)) {
        const size_t index = search.candidates.size();
        search.candidates.push_back(ProbeCandidate(candidate));
        const CandidateState state = search.candidates.back().state;
        // A loader's search ends at its first Exists or Unsearchable candidate. Missing and
        // DanglingLink let it go on: states Missing, Unsearchable, Exists give failure 1 and no
        // choice.
        const auto decide = [&](bool& done, std::optional<size_t>& choice, std::optional<size_t>& failure) {
            if (done) return;
            if (state == CandidateState::Exists) choice = index, done = true;
            if (state == CandidateState::Unsearchable) failure = index, done = true;
        };
        decide(newerDone, search.newerChoice, search.newerFailure);
        // Only candidates without an archName count for the legacy loader, so its choice can lie
        // later in the list than the newer one's.
        if (!candidate.archName) decide(legacyDone, search.legacyChoice, search.legacyFailure);
    }
    return search;
}
