/*
 * Holds the Linux help text and options of each command. Every function fills a SystemRow by
 * position: operand (empty keeps the command's own), summary, description, the options that say
 * where, this system's own options, and the exit codes. Every row lists --arch as refused,
 * matching RefuseArch, which ChosenViews and FindProgramToRun call.
 */
#include "ctl/system/words.hpp"

#include "ctl/system/options_linux.hpp"

namespace {

// One shared text, so every command's help explains the refused --arch in the same words.
CommandOption ArchRefused() { return {archRefusedOption, "means nothing on Linux, and is refused"}; }

}  // namespace

// Like status and layers, list ends only with the general Done, SystemFailure or Usage codes, and
// has no option beyond the refused --arch.
SystemRow ListRow() {
    return {"",
            "every installed runtime, with its index and state",
            "Lists the runtime manifests in openxr/1/ of the XDG data and configuration\n"
            "folders, SteamVR's in every Steam library, and whatever the active files point\n"
            "at: the index to choose it by, the display name, the family, the manifest and\n"
            "library paths, where it was found, and the state: usable, manifest missing,\n"
            "library missing, or the manifest's error. \"*\" marks the one the loader takes.",
            {ArchRefused()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage)}};
}

// The description follows KindOf's order in the view code: XR_RUNTIME_JSON first, then the first
// active file that exists, reported as a link or as a regular file.
SystemRow StatusRow() {
    return {"",
            "the active runtime, and whether it is usable",
            "Shows the file the loader takes (XR_RUNTIME_JSON, else the first active file\n"
            "that exists: a link and what it holds, or a file of its own), whether it is\n"
            "one of the installed runtimes list shows, and whether that one is usable.",
            {ArchRefused()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage)}};
}

// Doctor alone adds FoundError, the ending its description gives for a finding that is an error;
// the rest of its codes are the three general ones.
SystemRow DoctorRow() {
    return {"",
            "why OpenXR applications would or would not get the active runtime",
            "Checks, by the OpenXR loader's own rules (1.0.20, and where newer loaders\n"
            "differ), whether applications started here get a runtime: XR_RUNTIME_JSON, the\n"
            "active files in the loader's order (dangling links, broken files, folders it\n"
            "may not search), the manifest, and its library (an ELF object of this machine\n"
            "exporting the negotiation function, with every library it needs found; read,\n"
            "never loaded); then the API layers, as \"tolvanectl layers\" lists them. Only\n"
            "reads. Exit code 6 when a finding is an error.",
            {ArchRefused()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::FoundError)}};
}

// --system, here and in guard, chooses the system's active files. AccessDenied carries its own
// text tied to --system, which the description says needs root, instead of the general meaning.
SystemRow SetRow() {
    return {"",
            "make a runtime the active one",
            "Points the user's active files ($XDG_CONFIG_HOME/openxr/1/, ~/.config/openxr/1/\n"
            "by default) or, with --system, the first configuration folder's (the first of\n"
            "$XDG_CONFIG_DIRS, /etc/xdg by default; needs root) at the runtime's manifest:\n"
            "active_runtime.<arch>.json and active_runtime.json, each a symbolic link\n"
            "replaced atomically. A regular file found there is kept beside it under\n"
            "kept-<time>-<name>. <runtime> is an index as list shows it, the path of any\n"
            "runtime manifest (listed or not; links, . and .. resolved), or a display name:\n"
            "an exact one (letter case ignored) wins, else the one name that contains it.",
            {{systemOption, "the system's active files instead of the user's"}, ArchRefused()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::NoSuchRuntime), {ExitCode::AccessDenied, "access denied: --system needs root"},
             General(ExitCode::NotUsable)}};
}

// Guard shares set's codes and adds GaveUp. NotUsable and GaveUp carry texts about a runtime lost
// or taken back, and --once is its one option of this system.
SystemRow GuardRow() {
    return {"",
            "keep a runtime active when other programs take it back",
            "Waits (inotify) for changes of the active files' folders and points both names\n"
            "back at the runtime as set does, a line per event, until SIGINT, SIGTERM or\n"
            "SIGHUP. <runtime> as for set; by default the one active now. Stops with 5 once\n"
            "the runtime is uninstalled, and with 7 on the sixth take-back in a minute.",
            {{systemOption, "keep the system's active files instead of the user's"}, ArchRefused()},
            {{{"--once", ""}, "check and restore once, then end (for login scripts)"}},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::NoSuchRuntime), {ExitCode::AccessDenied, "access denied: --system needs root"},
             {ExitCode::NotUsable, "uninstalled, or no longer usable"},
             {ExitCode::GaveUp, "another program keeps taking it back"}}};
}

// The operand "[list]" replaces the command's own because list is the only action here:
// SwitchLayers rejects every other action with a usage error that says what to do instead.
SystemRow LayersRow() {
    return {"[list]",
            "the OpenXR API layers and the chain applications get",
            "Every layer manifest in openxr/1/api_layers/implicit.d and explicit.d of the\n"
            "folders the loader searches, in its order, with its state; then the chain of\n"
            "layers an application gets in this environment, and a set-user-ID one, for\n"
            "which the loader reads no XDG variable and no XR_API_LAYER_PATH.",
            {ArchRefused()},
            {{{"--json", ""}, "one JSON document (schema 1) instead of the table"}},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage)}};
}

// Done is absent because StartProgram replaces this process with the program, so any exit status
// seen afterwards is the program's own.
SystemRow RunRow() {
    return {"",
            "start one program with a runtime and layers of its own",
            "Becomes the program with XR_RUNTIME_JSON naming the runtime (found as set finds\n"
            "it) and --layer in XR_ENABLE_API_LAYERS; nothing is written, all else (the\n"
            "arguments, folder, terminal, signals) passes unchanged, and the exit status is\n"
            "the program's. A setuid or setgid program ignores XR_RUNTIME_JSON: run warns.\n"
            "Steam:  tolvanectl run \"Monado\" -- %command%",
            {ArchRefused()},
            {},
            {{ExitCode::SystemFailure, "system failure, or the program cannot be found or started"},
             General(ExitCode::Usage),
             {ExitCode::NoSuchRuntime, "no such runtime or layer, or more than one"},
             General(ExitCode::NotUsable)}};
}
