/*
 * Judges one Steam game's launch options for OpenXR. JudgeGame parses them in a Judge and keeps
 * the game only when its options touch OpenXR, or were meant to and fail to parse; JudgeGames
 * collects those reports. Judge::Run walks the options in order and stops at the first error that
 * keeps the game from starting. It then settles which runtime the game's loader takes
 * (XR_RUNTIME_JSON, the run command, or the machine's) and checks the layer chain. Every finding
 * names the game and points at its launch options, and Done sorts findings by severity before
 * returning the report.
 */
#include "catalogue/steam/game_report.hpp"

#include <algorithm>

#include "catalogue/runtimes/runtime_match.hpp"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The command as it would be written: tolvanectl run "Virtual Desktop".
std::string RunOf(const std::string& runtime) {
    return "tolvanectl run " + (runtime.find_first_of(" \t") == std::string::npos ? runtime : Quoted(runtime));
}

constexpr const char* whereOptions = "In Steam: the game's Properties, General, Launch Options: ";

class Judge {
public:
    // Parsing happens in the constructor so JudgeGame can inspect Options before deciding whether
    // to call Run.
    Judge(const SteamGame& game, const GameModel& model) : model(model) {
        report.game = game;
        report.options = ParseLaunchOptions(game.launchOptions, model.syntax);
    }

    const LaunchOptions& Options() const { return report.options; }

    GameReport Run() {
        const LaunchOptions& options = report.options;
        // An unparsable options string ends the judgement, because the shell never runs the game.
        if (!options.problem.empty()) {
            Add("game-options-unparsable", Severity::Error,
                "The launch options hold " + options.problem + ", so the shell refuses them and Steam does not start the game.",
                "close the quote");
            return Done();
        }
        if (options.commandMangled) {
            Add("game-command-mangled", Severity::Error,
                "%command% stands inside quotes or another word, so the game's command line becomes one word, or part of "
                "one, that names no program: the game does not start.",
                "write %command% as a word of its own, unquoted");
            return Done();
        }
        // Without %command%, the options are only arguments, so their variables are dropped and
        // the layer check below sees none of them.
        std::vector<EnvironmentSetting> variables = options.hasCommand ? options.variables : std::vector<EnvironmentSetting>{};
        if (!options.hasCommand) {
            Add("game-options-no-command", Severity::Warning,
                "The launch options hold no %command%, so Steam passes them to the game as arguments: the variables in them "
                "set nothing and no wrapper starts the game; it gets the machine's runtime.",
                "put %command% after the variables (XR_RUNTIME_JSON=... %command%) or after \"tolvanectl run <runtime> --\"");
        }
        for (const std::string& name : options.ignoredVariables) {
            // Ignored variables matter only with %command%; without it the loop adds nothing, and
            // the no-command warning covers the case.
            if (!options.hasCommand) break;
            Add("game-variable-ignored", Severity::Warning,
                name + " stands after the program that starts the game, so it is an argument and sets nothing.",
                "move " + name + "=... before the first program, or before %command%");
        }

        std::optional<std::string> runtime;
        if (options.hasCommand) runtime = VariableOf(options, runtimeJsonVariable);
        // The run command takes precedence over XR_RUNTIME_JSON. ChooseRun replaces `runtime` with
        // the chosen entry's manifest and appends its launch variables, and a failed choice ends
        // the judgement.
        if (options.hasCommand && options.run && !ChooseRun(*options.run, runtime, variables)) return Done();

        if (runtime) {
            const LoaderVerdict verdict = model.judgeManifest(*runtime);
            report.runtime = *runtime;
            report.loaderLoads = verdict.Loads();
            if (const Finding* blocking = verdict.FirstBlocking()) {
                Add("game-runtime-fails", Severity::Error,
                    "The game's loader takes " + Quoted(*runtime) + " (" + Origin() + ") and does not load it: " +
                        blocking->message,
                    options.run ? "choose a runtime that loads in \"tolvanectl run\"" : "point XR_RUNTIME_JSON at a runtime that loads, or remove it");
            } else if (model.compared(*runtime) != model.compared(model.machineRuntime)) {
                Add("game-other-runtime", Severity::Info,
                    "The game takes " + Quoted(*runtime) + " (" + Origin() + "), not the machine's " +
                        (model.machineRuntime.empty() ? std::string("none") : Quoted(model.machineRuntime)) + ".",
                    "nothing, when that is the choice; else remove it");
            }
        } else {
            // With no choice of its own, the game gets the machine's runtime and the machine's
            // loadability.
            report.runtime = model.machineRuntime.empty() ? std::nullopt : std::optional<std::string>(model.machineRuntime);
            report.loaderLoads = model.machineLoads;
        }
        Layers(variables);
        return Done();
    }

private:
    // tolvanectl run's own choice, as it makes it when Steam starts it; false when run ends
    // before it starts the game.
    bool ChooseRun(const TolvanectlRun& run, std::optional<std::string>& runtime, std::vector<EnvironmentSetting>& variables) {
        // A missing runtime or a missing game after "--" means run stops at a usage error before
        // any runtime is matched.
        if (!run.gameFollows || !run.runtime) {
            Add("game-run-incomplete", Severity::Error,
                "\"tolvanectl run\" needs a runtime and then \"-- %command%\"; without them it ends with a usage error "
                "and the game does not start.",
                "write \"tolvanectl run <runtime> -- %command%\"");
            return false;
        }
        const RuntimeMatch match = MatchRuntime(model.runtimes, *run.runtime);
        // Ambiguity is an error just as absence is: text matching two display names gives a found
        // size of 2, and the message says "2 runtimes".
        if (match.found.size() != 1) {
            Add("game-run-no-such-runtime", Severity::Error,
                RunOf(*run.runtime) + " names " +
                    (match.found.empty() ? std::string("no runtime installed now")
                                         : std::to_string(match.found.size()) + " runtimes") +
                    ", so run ends with exit code 3 and the game does not start.",
                "name one of the runtimes \"tolvanectl list\" shows, or remove \"tolvanectl run ... --\"");
            return false;
        }
        const ListedRuntime& entry = *match.found.front();
        // An unusable entry stops the game unless run.force is set. The reason is quoted from the
        // entry's loader judgement when it has one.
        if (!entry.Loadable() && !run.force) {
            Add("game-run-not-usable", Severity::Error,
                RunOf(*run.runtime) + " chooses " + Quoted(entry.manifestPath) +
                    ", which is not usable" + (entry.loader && !entry.loader->reason.empty() ? ": " + entry.loader->reason : std::string(".")) +
                    " run ends with exit code 5 and the game does not start.",
                "choose a usable runtime (\"tolvanectl list\"), or mend this one");
            return false;
        }
        if (!run.layers.empty()) {
            // Layers are listed with the options' own variables, before the run command's launch
            // variables are appended below.
            const std::vector<ListedLayer> found = ExplicitLayersOf(model.layers(variables), false);
            for (const std::string& layer : run.layers) {
                const auto named = [&](const ListedLayer& listed) { return listed.manifest.name == layer; };
                if (std::none_of(found.begin(), found.end(), named)) {
                    Add("game-run-no-such-layer", Severity::Error,
                        "\"--layer " + layer + "\" names no explicit API layer installed now, so run ends with exit code 3 "
                        "and the game does not start.",
                        "name a layer that \"tolvanectl layers\" lists, or remove \"--layer " + layer + "\"");
                    return false;
                }
            }
        }
        runtime = entry.manifestPath;
        // The enable-layers value set in the options replaces the model's, with the last setting
        // winning, and LaunchEnvironment combines it with the run command's layers.
        std::optional<std::string> enabled = model.enabledLayers;
        for (const EnvironmentSetting& setting : variables)
            if (setting.name == enableApiLayersVariable) enabled = setting.value;
        // The run command's variables go after the options' own, so Layers judges the chain the
        // game would actually get.
        for (EnvironmentSetting& setting : LaunchEnvironment(entry.manifestPath, run.layers, enabled, model.layerSeparator))
            variables.push_back(std::move(setting));
        return true;
    }

    void Layers(const std::vector<EnvironmentSetting>& variables) {
        const LayerListing listing = model.layers(variables);
        report.layers = listing.standard.layers;
        const auto layerVariable = [](const EnvironmentSetting& setting) {
            return setting.name == enableApiLayersVariable || setting.name == "XR_API_LAYER_PATH";
        };
        // A chain that fails without the game's own variables is the machine's, which the doctor reports.
        if (listing.standard.fails && std::any_of(variables.begin(), variables.end(), layerVariable)) {
            Add("game-layers-fail", Severity::Error,
                "With the layers its launch options ask for, the game's xrCreateInstance fails with " +
                    *listing.standard.fails + ": " + listing.standard.reason,
                "name only layers that \"tolvanectl layers\" lists in XR_ENABLE_API_LAYERS or --layer");
        }
    }

    // value_or("") lets Origin format a run without a runtime, although ChooseRun has already
    // stopped such games before Origin is reached.
    std::string Origin() const {
        return report.options.run ? "from " + RunOf(report.options.run->runtime.value_or(""))
                                  : std::string("from XR_RUNTIME_JSON in its launch options");
    }

    void Add(std::string id, Severity severity, std::string message, const std::string& fix) {
        report.findings.push_back({std::move(id), severity, GameSubject(report.game), std::move(message),
                                   whereOptions + fix + " (now: " + report.game.launchOptions + ")."});
    }

    GameReport Done() {
        // stable_sort keeps findings of equal severity in the order they were added.
        std::stable_sort(report.findings.begin(), report.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.severity < b.severity; });
        return std::move(report);
    }

    const GameModel& model;
    GameReport report;
};

}  // namespace

std::string GameSubject(const SteamGame& game) {
    return "Steam game " + Quoted(game.name) + " (" + game.appId + ", user " + game.user + ")";
}

std::optional<GameReport> JudgeGame(const SteamGame& game, const GameModel& model) {
    Judge judge(game, model);
    const LaunchOptions& options = judge.Options();
    // Options the shell refuses are the game's whatever they hold; they are reported when they
    // were meant for OpenXR.
    const std::string_view text = options.text;
    // "XR_" or "tolvanectl" anywhere in the raw text marks the options as meant for OpenXR, even
    // when parsing failed.
    const bool meant = text.find("XR_") != std::string_view::npos || text.find("tolvanectl") != std::string_view::npos;
    // Unparsable options are reported only when they were meant for OpenXR; otherwise only options
    // that TouchesOpenXr accepts yield a report.
    if (!TouchesOpenXr(options) && !(meant && !options.problem.empty())) return std::nullopt;
    return judge.Run();
}

std::vector<GameReport> JudgeGames(const std::vector<SteamGame>& games, const GameModel& model) {
    std::vector<GameReport> reports;
    for (const SteamGame& game : games)
        if (std::optional<GameReport> report = JudgeGame(game, model)) reports.push_back(std::move(*report));
    return reports;
}
