/*
 * Makes a runtime active on Linux by writing links to the first planned manifest in the user's or
 * the system's active folder. It then reports each link written, each regular file kept aside, and
 * warnings for what the loader still takes first. Only the first plan entry is written, and only
 * the first view's runtimes count as known manifests.
 */
#include "ctl/system/activation.hpp"

#include "catalogue/runtimes/active_link.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/system/options_linux.hpp"

namespace {

// What still wins over the folder written, in the loader's order: XR_RUNTIME_JSON, and for
// --system an active file of the user's that exists.
std::vector<std::string> Overriders(const XdgEnvironment& env, const std::string& folder) {
    std::vector<std::string> lines;
    // An empty XR_RUNTIME_JSON is treated like an unset one, so it draws no warning.
    if (env.runtimeJson && !env.runtimeJson->empty())
        lines.push_back("warning: XR_RUNTIME_JSON is set (" + *env.runtimeJson +
                        "); applications started with it take that manifest instead");
    for (const ProbedCandidate& probed : ProbeActiveFiles(env, LoaderArchName()).candidates) {
        // Candidates come in the loader's search order, so once the written folder is reached,
        // every later one loses to it and is not reported.
        if (probed.candidate.folder == folder) break;
        if (probed.state == CandidateState::Exists)
            lines.push_back("warning: " + probed.candidate.path + " comes first in the loader's search and still wins" +
                            (probed.candidate.archName ? " for loaders from 1.0.29" : ""));
    }
    return lines;
}

}  // namespace

std::string MakeActive(const std::vector<RuntimeView>& views, const std::vector<PlannedWrite>& plan,
                       const ParsedOptions& parsed) {
    const XdgEnvironment env = ReadXdgEnvironment();
    const std::optional<std::string> folder = parsed.Has(systemOption.name) ? SystemActiveFolder(env) : UserActiveFolder(env);
    // A missing folder raises before any link is touched.
    if (!folder)
        throw ECommandFailure(ExitCode::SystemFailure,
                              "neither XDG_CONFIG_HOME nor HOME is set, so there is no user's folder to write");
    // A regular file that copies one of these is no loss: it is replaced, not kept.
    std::vector<std::string> known;
    for (const ListedRuntime& entry : views.front().listing.runtimes) known.push_back(entry.manifestPath);
    const std::string& manifest = plan.front().entry->manifestPath;
    const ActiveLinkWrite write = WriteActiveLinks(*folder, manifest, std::string(LoaderArchName()), known);
    std::string text;
    for (const std::string& path : write.written) text += "  " + path + " -> " + manifest + "\n";
    for (const KeptFile& kept : write.kept) text += "  kept the file that was " + kept.from + " as " + kept.to + "\n";
    for (const std::string& line : Overriders(env, *folder)) text += line + "\n";
    return text;
}
