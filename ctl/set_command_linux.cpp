/*
 * Defines Linux's set command, which points the active runtime links in the user's or the system's
 * XDG configuration folder at a runtime's manifest. The run lambda lists the installed runtimes,
 * resolves the operand to an entry, refuses an unusable one without --force, and writes the links.
 * It then reports each link written and each file kept, and ends with the warnings Overriders
 * gives about what the loader would still take first.
 */
#include "catalogue/runtimes/active_link.hpp"
#include "catalogue/runtimes/xdg_listing.hpp"
#include "ctl/command_failure.hpp"
#include "ctl/runtime_choice.hpp"
#include "ctl/runtime_text.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/os/real_path.hpp"

namespace {

// What still wins over the folder written, in the loader's order: XR_RUNTIME_JSON, and for
// --system an active file of the user's that exists.
std::vector<std::string> Overriders(const XdgEnvironment& env, const std::string& folder) {
    std::vector<std::string> lines;
    // Only a non-empty XR_RUNTIME_JSON is warned about.
    if (env.runtimeJson && !env.runtimeJson->empty())
        lines.push_back("warning: XR_RUNTIME_JSON is set (" + *env.runtimeJson +
                        "); applications started with it take that manifest instead");
    // Candidates come in the loader's search order; the walk stops at the first one in the folder
    // just written, so only files ahead of it can be reported.
    for (const ProbedCandidate& probed : ProbeActiveFiles(env, LoaderArchName()).candidates) {
        if (probed.candidate.folder == folder) break;
        // Only candidates that exist are warned about; a missing one is passed over and the walk
        // goes on.
        if (probed.state == CandidateState::Exists)
            lines.push_back("warning: " + probed.candidate.path + " comes first in the loader's search and still wins" +
                            (probed.candidate.archName ? " for loaders from 1.0.29" : ""));
    }
    return lines;
}

}  // namespace

CommandSpec SetCommand() {
    CommandSpec command;
    command.name = "set";
    command.operand = "<runtime>";
    command.minOperands = 1;
    command.maxOperands = 1;
    command.summary = "make a runtime the active one";
    command.description =
        "Points the user's active files ($XDG_CONFIG_HOME/openxr/1/, ~/.config/openxr/1/\n"
        "by default) or, with --system, the first configuration folder's (the first of\n"
        "$XDG_CONFIG_DIRS, /etc/xdg by default; needs root) at the runtime's manifest:\n"
        "active_runtime.<arch>.json and active_runtime.json, each a symbolic link\n"
        "replaced atomically. A regular file found there is kept beside it under\n"
        "kept-<time>-<name>. <runtime> is an index as list shows it, the path of any\n"
        "runtime manifest (listed or not; links, . and .. resolved), or a display name:\n"
        "an exact one (letter case ignored) wins, else the one name that contains it.";
    command.options = {
        {{"--system", ""}, "the system's active files instead of the user's"},
        {{"--force", ""}, "set it even when its manifest or library is missing"},
        {archRefusedOption, "means nothing on Linux, and is refused"},
    };
    command.exitCodes = {General(ExitCode::Done),         General(ExitCode::SystemFailure),
                         General(ExitCode::Usage),        General(ExitCode::NoSuchRuntime),
                         {ExitCode::AccessDenied, "access denied: --system needs root"},
                         General(ExitCode::NotUsable)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        RefuseArch(parsed);
        const XdgEnvironment env = ReadXdgEnvironment();
        XdgListing machine = ListXdgRuntimes(env, LoaderArchName());
        // A path names its manifest, listed or not, through every link, "." and ".." in it.
        const std::string& operand = parsed.operands.front();
        // Only an operand containing '/' is taken as a path; if ResolvedPath gives nothing, the
        // operand is looked up as an index or a name like any other.
        const std::optional<std::string> real =
            operand.find('/') != std::string::npos ? ResolvedPath(operand) : std::nullopt;
        const ListedRuntime& entry = real ? XdgRuntimeAt(machine, *real, env) : ChooseRuntime(machine.listing, operand);
        RequireUsable(entry, RegistryView::Machine, parsed.Has("--force"));
        const bool system = parsed.Has("--system");
        const std::optional<std::string> folder = system ? SystemActiveFolder(env) : UserActiveFolder(env);
        if (!folder)
            throw ECommandFailure(ExitCode::SystemFailure,
                                  "neither XDG_CONFIG_HOME nor HOME is set, so there is no user's folder to write");
        std::vector<std::string> known;
        for (const InstalledManifest& manifest : machine.installed) known.push_back(manifest.path);
        const ActiveLinkWrite write = WriteActiveLinks(*folder, entry.manifestPath, machine.arch, known);
        // The arch comes from the listing and the name from EntryLabel; then one indented line per
        // link written and per file kept, and the warnings last.
        std::string text = machine.arch + ": " + EntryLabel(entry) + " is active (" + entry.manifestPath + ")\n";
        for (const std::string& path : write.written) text += "  " + path + " -> " + entry.manifestPath + "\n";
        for (const KeptFile& kept : write.kept) text += "  kept the file that was " + kept.from + " as " + kept.to + "\n";
        // Overriders gets the folder actually written, so its warnings say what still outranks
        // that folder.
        for (const std::string& line : Overriders(env, *folder)) text += line + "\n";
        out.Write(text);
        return ExitCode::Done;
    };
    return command;
}
