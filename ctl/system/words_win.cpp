/*
 * Holds the Windows help text and options of each command, in the same positional SystemRow form
 * as on Linux. The where-option is always a form of --arch: BothViews for list, status and doctor,
 * X64View for set, guard and layers, and run's own rule. Every row but doctor lists AccessDenied,
 * which the Linux rows keep to set and guard.
 */
#include "ctl/system/words.hpp"

#include "ctl/views/arch.hpp"

namespace {

// Same option name as archOption, but its placeholder offers only x64|x86, without both;
// program_win.cpp defines the same rule to read its value.
constexpr OptionRule runArchOption{"--arch", "x64|x86"};

// The two texts differ only in the default they name, which must agree with the ArchChoice each
// command gives ChosenViews: layers passes X64, matching X64View.
CommandOption BothViews() { return {archOption, "x64 (64-bit applications), x86, or both (the default)"}; }
CommandOption X64View() { return {archOption, "x64 (64-bit applications, the default), x86 or both"}; }

}  // namespace

// List and status share BothViews and the same four codes; AccessDenied is the one that their
// Linux rows lack.
SystemRow ListRow() {
    return {"",
            "every registered runtime, with its index, state and data",
            "Lists every value under AvailableRuntimes of each view in registry order:\n"
            "the index Tolvane.exe gives it (\"-\" where it leaves the entry out), the\n"
            "display name, the family, the registry data, the manifest and library paths,\n"
            "and the state: usable (the OpenXR loader would load it), loader rejects and\n"
            "why, manifest missing, library missing, or the manifest's error. The active\n"
            "entry is marked with \"*\".",
            {BothViews()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::AccessDenied)}};
}

SystemRow StatusRow() {
    return {"",
            "the active runtime of each view, and whether it is usable",
            "Shows, per registry view, \"ActiveRuntime\" as stored (its type and text, or\n"
            "absent), whether it names a registered entry, and whether that entry is usable\n"
            "(the OpenXR loader of its view would load it).",
            {BothViews()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::AccessDenied)}};
}

// Doctor leaves out AccessDenied and gives FoundError a text naming what makes a finding an error:
// an active runtime that does not load.
SystemRow DoctorRow() {
    return {"",
            "why OpenXR applications would or would not get the active runtime",
            "Checks, by the OpenXR loader's own rules, whether applications of each view get\n"
            "the active runtime: \"ActiveRuntime\", its manifest, its library (read, never\n"
            "loaded), the registered entries, XR_RUNTIME_JSON and both views together. Only\n"
            "reads. Exit code 6 when a finding is an error, as is what keeps an active\n"
            "runtime from loading.",
            {BothViews()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             {ExitCode::FoundError, "a finding is an error: an active runtime does not load"}}};
}

// Set's six codes all keep their general meanings; its default is x64 alone, so --arch both must
// be asked for before the x86 view is written as well.
SystemRow SetRow() {
    return {"",
            "make a runtime the active one",
            "Writes the runtime's manifest path into \"ActiveRuntime\" (REG_EXPAND_SZ), as\n"
            "Tolvane.exe does. <runtime> is an index as list shows it, a registered manifest\n"
            "path, or a display name: an exact one (letter case ignored) wins, else the one\n"
            "name that contains the text. With --arch both, the entry of the same display\n"
            "name is set in the x86 view too; unless both views have it, nothing is written.",
            {X64View()},
            {},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::NoSuchRuntime), General(ExitCode::AccessDenied), General(ExitCode::NotUsable)}};
}

// Guard and layers are the rows with --force; guard's NotUsable and GaveUp carry texts of their
// own.
SystemRow GuardRow() {
    return {"",
            "keep a runtime active when other programs take it back",
            "Waits for changes of \"ActiveRuntime\" and writes the runtime back as set does,\n"
            "a line per event, until Ctrl+C. <runtime> as for set; by default the one active\n"
            "now in each view. Stops with 5 once the runtime is uninstalled, and with 7 on\n"
            "the sixth take-back in a minute. Needs an elevated prompt, as set does.",
            {X64View()},
            {{{"--once", ""}, "check and restore once, then end (for logon scripts)"},
             {{"--force", ""}, "keep it even when the OpenXR loader would not load it"}},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             General(ExitCode::NoSuchRuntime), General(ExitCode::AccessDenied),
             {ExitCode::NotUsable, "uninstalled, not usable, or the loader rejects it"},
             {ExitCode::GaveUp, "another program keeps taking it back"}}};
}

// The operand names the actions SwitchLayers accepts. Switch reads --user and --force and refuses
// --json, so each option's text states which action it applies to. NoSuchRuntime and NotUsable are
// reused with layer meanings.
SystemRow LayersRow() {
    return {"[list | enable <layer> | disable <layer>]",
            "the OpenXR API layers and the chain applications get; on, off",
            "list (the default): every layer under ApiLayers with its state, then the chain\n"
            "of layers an application gets, elevated or not, in this console's environment.\n"
            "enable, disable: DWORD 0 or 1 for the layer's value in HKLM, or HKCU (--user).\n"
            "<layer>: an index as list shows it, a manifest path, or a layer's name.",
            {X64View()},
            {{{"--json", ""}, "list: one JSON document (schema 1) instead of the table"},
             {{"--user", ""}, "enable, disable: in HKCU, one key for both views"},
             {{"--force", ""}, "enable, disable: replace a value that is no DWORD"}},
            {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
             {ExitCode::NoSuchRuntime, "no such layer, or more than one"}, General(ExitCode::AccessDenied),
             {ExitCode::NotUsable, "the layer's value is not a DWORD, and no --force"}}};
}

// Run's where-option is runArchOption alone, the rule FindProgramToRun reads through ProgramView
// to pick the view that <runtime> is taken from.
SystemRow RunRow() {
    return {"",
            "start one program with a runtime and layers of its own",
            "Starts the program with XR_RUNTIME_JSON naming the runtime (found as set finds\n"
            "it, in the view of the program's machine) and --layer in XR_ENABLE_API_LAYERS;\n"
            "nothing is written, all else passes unchanged, and run ends with its exit code.\n"
            "Steam:     tolvanectl run \"Virtual Desktop\" -- %command%\n"
            "Shortcut:  tolvanectl.exe run Oculus -- \"C:\\Games\\Game.exe\" -vr",
            {{runArchOption, "the registry view to take <runtime> from, not the program's"}},
            {},
            // Once the program has started, its own exit code is run's, whatever it means.
            {{ExitCode::Done, "the program ended with 0"},
             {ExitCode::SystemFailure, "system failure, or the program cannot be found or started"},
             General(ExitCode::Usage),
             {ExitCode::NoSuchRuntime, "no such runtime or layer, or more than one"},
             General(ExitCode::AccessDenied),
             General(ExitCode::NotUsable)}};
}
