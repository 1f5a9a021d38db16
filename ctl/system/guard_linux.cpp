#include "ctl/system/guard.hpp"

#include "catalogue/runtimes/active_link.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/plans/fight_limit.hpp"
#include "ctl/plans/guard_check.hpp"
#include "ctl/reports/guard_text.hpp"
#include "ctl/system/options_linux.hpp"
#include "platform/os/folder_watch.hpp"
#include "platform/os/local_time.hpp"
#include "platform/os/real_path.hpp"

namespace {

std::string RealPath(const std::string& path) { return ResolvedPath(path).value_or(std::string()); }

struct Guarded {
    GuardTarget target;
    std::string folder;  // the active files' folder it keeps, the user's or --system's
    std::string arch;
};

// What the folder's active files lead to: "nothing" when neither exists, else what each holds.
std::string FoundIn(const Guarded& guarded) {
    std::string found;
    for (const std::string& name : {ArchActiveFileName(guarded.arch), std::string(ActiveFileName)}) {
        const ProbedCandidate probed = ProbeCandidate({guarded.folder + "/" + name, guarded.folder, "", false});
        std::string what = probed.isLink ? "\"" + probed.linkTarget + "\""
                           : probed.state == CandidateState::Exists ? "a file of its own"
                                                                    : "nothing";
        if (!found.empty()) found += " and ";
        found += name + " " + what;
    }
    return found;
}

// Both names of the folder lead to the target's manifest.
bool Holds(const Guarded& guarded) {
    const std::string target = RealPath(guarded.target.manifestPath);
    for (const std::string& name : {ArchActiveFileName(guarded.arch), std::string(ActiveFileName)})
        if (RealPath(guarded.folder + "/" + name) != target) return false;
    return true;
}

// The target must still be installed and usable; raises ECommandFailure NotUsable when not.
std::vector<std::string> CheckInstalled(const Guarded& guarded) {
    XdgListing machine = ListXdgRuntimes(ReadXdgEnvironment(), guarded.arch);
    GuardVerdict verdict = CheckView(machine.listing, guarded.target);
    if (verdict.finding == GuardFinding::Gone) {
        // An uninstaller removes file after file: read once more, for the state it leaves.
        machine = ListXdgRuntimes(ReadXdgEnvironment(), guarded.arch);
        verdict = CheckView(machine.listing, guarded.target);
        if (verdict.finding == GuardFinding::Gone) throw ECommandFailure(ExitCode::NotUsable, verdict.reason);
    }
    std::vector<std::string> known;
    for (const InstalledManifest& manifest : machine.installed) known.push_back(manifest.path);
    return known;
}

void Restore(const Guarded& guarded, const std::vector<std::string>& known) {
    WriteActiveLinks(guarded.folder, guarded.target.manifestPath, guarded.arch, known);
}

}  // namespace

void KeepActive(const std::vector<GuardTarget>& targets, bool once, const ParsedOptions& parsed, TextSink& out) {
    const XdgEnvironment env = ReadXdgEnvironment();
    const std::optional<std::string> folder = parsed.Has(systemOption.name) ? SystemActiveFolder(env) : UserActiveFolder(env);
    if (!folder)
        throw ECommandFailure(ExitCode::SystemFailure,
                              "neither XDG_CONFIG_HOME nor HOME is set, so there is no user's folder to keep");
    Guarded guarded;
    guarded.target = targets.front();
    guarded.folder = *folder;
    guarded.arch = std::string(LoaderArchName());
    std::vector<std::string> known = CheckInstalled(guarded);
    if (once) {
        if (Holds(guarded)) {
            out.Write(HoldsLine(LocalTimeNow(), guarded.target));
        } else {
            const std::string found = FoundIn(guarded);
            Restore(guarded, known);
            out.Write(RestoredLine(LocalTimeNow(), guarded.target, found));
        }
        return;
    }

    // Watching from before the first look, so that no change is missed; the folder is made
    // first, so that the watch has it and a missing right shows at once. The manifest's
    // folder is watched too: uninstalling removes the manifest there.
    MakeActiveFolder(guarded.folder);
    const std::string manifest = RealPath(guarded.target.manifestPath);
    FolderWatch watch({guarded.folder, manifest.substr(0, manifest.rfind('/'))});
    out.Write(GuardingLine(LocalTimeNow(), guarded.target));
    FightLimit fight;
    for (bool first = true;; first = false) {
        if (!first) {
            if (const std::optional<std::string> stop = watch.Wait()) {
                out.Write(StoppedLine(LocalTimeNow(), *stop));
                return;
            }
            known = CheckInstalled(guarded);
        }
        // The guard's own writes come back here too, and find it holding.
        if (Holds(guarded)) continue;
        const std::string taken = FoundIn(guarded);
        if (!first) {
            if (const std::optional<LostFight> lost = fight.TakenBack(FightLimit::Clock::now(), taken))
                throw ECommandFailure(ExitCode::GaveUp,
                                      guarded.folder + ": " + lost->value + " keeps coming back: " +
                                          std::to_string(lost->takeBacks) +
                                          " take-backs within a minute; the guard stops restoring " +
                                          guarded.target.label);
        }
        Restore(guarded, known);
        out.Write(RestoredLine(LocalTimeNow(), guarded.target, taken));
    }
}
