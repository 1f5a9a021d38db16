#pragma once
// A game's launch options as Steam uses them. With "%command%" in them, Steam puts the game's
// own command line in its place and the result runs as one command (through the shell on
// Linux), so that "VAR=value" words before it set the game's environment and a program before
// it (a wrapper: "tolvanectl run ... --", "gamemoderun") starts the game. Without "%command%"
// Steam appends the options to the game's command line as arguments: "VAR=value" there sets
// nothing. These are Steam's conventions as its maintainers describe them; Steam's own parser
// is not public.
//
//     ParseLaunchOptions("XR_RUNTIME_JSON='/opt/vd/openxr.json' %command% -vr", LaunchSyntax::Shell)
//         .variables == {{"XR_RUNTIME_JSON", "/opt/vd/openxr.json"}}

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/loader/launch_environment.hpp"

// How the words are quoted: the POSIX shell's rules (Linux), or those of a Windows command line
// (backslashes are themselves but before a double quote; no single quotes).
enum class LaunchSyntax { Shell, Windows };

inline constexpr std::string_view commandPlaceholder = "%command%";

// `tolvanectl run <runtime> [--layer <name>]... [--force] [--arch <arch>] -- %command%`.
struct TolvanectlRun {
    std::string program;              // as written: "tolvanectl", "C:\\Tools\\tolvanectl.exe"
    std::optional<std::string> runtime;  // nullopt when none stands before "--"
    std::vector<std::string> layers;  // each --layer, in order
    bool force = false;
    bool gameFollows = false;         // "--" and then "%command%", so that run starts the game
};

struct LaunchOptions {
    std::string text;  // as written
    // "%command%" stands as a word of its own, unquoted: Steam starts the game there.
    bool hasCommand = false;
    // "%command%" appears, but inside quotes or another word ("'%command%'", "x%command%"): the
    // game's command line then becomes one word, or part of one, which names no program.
    bool commandMangled = false;
    // The environment the game's command gets from the options, in order (a later setting of a
    // name wins): the "NAME=value" words before the program, and those after "env".
    std::vector<EnvironmentSetting> variables;
    std::optional<TolvanectlRun> run;
    // OpenXR's variables written where they set nothing: as arguments to the game.
    std::vector<std::string> ignoredVariables;
    std::string problem;  // the text the shell refuses ("an unclosed quote"); "" when none
};

LaunchOptions ParseLaunchOptions(std::string_view text, LaunchSyntax syntax);

// A variable that decides what the OpenXR loader does, or what Steam's container lets its
// games see: XR_RUNTIME_JSON, XR_ENABLE_API_LAYERS, XR_API_LAYER_PATH, XR_LOADER_DEBUG and
// PRESSURE_VESSEL_IMPORT_OPENXR_1_*.
bool IsOpenXrVariable(std::string_view name);

// The options set one of those variables, write one where it sets nothing, or start the game
// through `tolvanectl run`.
bool TouchesOpenXr(const LaunchOptions& options);

// The value the options give `name`; nullopt when they set none.
std::optional<std::string> VariableOf(const LaunchOptions& options, std::string_view name);
