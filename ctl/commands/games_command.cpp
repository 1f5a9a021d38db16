// `tolvanectl games`: the Steam games whose launch options choose for OpenXR, and what each
// then gets. Written once; ctl/system/games_*.cpp read the system's side.

#include <algorithm>

#include "ctl/cli/output_width.hpp"
#include "ctl/commands/commands.hpp"
#include "ctl/reports/doctor_report.hpp"
#include "ctl/reports/json_forms.hpp"
#include "ctl/system/games.hpp"
#include "platform/json/writer.hpp"

namespace {

// True when any of the game's findings has Severity::Error. The run uses it to pick exit code 6.
bool HasError(const GameReport& game) {
    return std::any_of(game.findings.begin(), game.findings.end(),
                       [](const Finding& finding) { return finding.severity == Severity::Error; });
}

// width 0 means no limit, as OutputWidth gives for --wide or for output to a file or a pipe. The
// width is used only by AppendFindings.
std::string GamesText(const std::vector<GameReport>& games, size_t width) {
    std::string text;
    // With no games the text is one sentence, not a count of zero.
    if (games.empty()) return "No installed Steam game has launch options that touch OpenXR.\n";
    // One game gives "1 Steam game has", and two give "2 Steam games have launch options that
    // touch OpenXR".
    text += std::to_string(games.size()) + (games.size() == 1 ? " Steam game has" : " Steam games have") +
            " launch options that touch OpenXR\n";
    for (const GameReport& report : games) {
        const SteamGame& game = report.game;
        text += "\n" + game.appId + "  " + game.name + "  (user " + game.user + ")\n";
        text += "  launch options  " + game.launchOptions + "\n";
        // With no runtime the line prints "none" and drops the loader's verdict. With a runtime,
        // the verdict follows in parentheses.
        text += "  runtime         " +
                (report.runtime ? *report.runtime + (report.loaderLoads ? " (the loader loads it)" : " (the loader does not load it)")
                                : std::string("none")) +
                "\n";
        std::string layers;
        // Puts ", " before every layer but the first, so ["a", "b"] gives "a, b". An empty list
        // prints "none".
        for (const std::string& layer : report.layers) layers += (layers.empty() ? "" : ", ") + layer;
        text += "  layers          " + (layers.empty() ? std::string("none") : layers) + "\n";
        // Findings are appended only when there are any, so a game without them shows its heading
        // and three lines.
        if (!report.findings.empty()) AppendFindings(text, report.findings, width);
    }
    return text;
}

std::string GamesJson(const std::vector<GameReport>& games) {
    JsonWriter json;
    // The JSON keeps the same shape when there are no games: the schema number and an empty games
    // array.
    json.BeginObject().Key("schema").Integer(jsonSchema).Key("games").BeginArray();
    for (const GameReport& report : games) {
        json.BeginObject();
        json.Key("appId").String(report.game.appId);
        json.Key("name").String(report.game.name);
        json.Key("user").String(report.game.user);
        json.Key("launchOptions").String(report.game.launchOptions);
        json.Key("runtime").OptionalString(report.runtime);
        // loaderLoads is written even when runtime is absent.
        json.Key("loaderLoads").Boolean(report.loaderLoads);
        json.Key("layers").BeginArray();
        for (const std::string& layer : report.layers) json.String(layer);
        json.EndArray();
        json.Key("findings");
        WriteFindings(json, report.findings);
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

}  // namespace

CommandSpec GamesCommand() {
    CommandSpec command;
    command.name = "games";
    command.summary = "the Steam games whose launch options choose for OpenXR";
    // Static, because command.description is a string_view into this string and must outlive the
    // call. It is built once, on the first call, with GamesHelpExample() in the middle.
    static const std::string description =
        "Reads Steam's own files (never writes them): each user's launch options and the\n"
        "installed games. For each game whose options touch OpenXR (XR_RUNTIME_JSON,\n"
        "XR_ENABLE_API_LAYERS, XR_API_LAYER_PATH, XR_LOADER_DEBUG, tolvanectl run,\n"
        "PRESSURE_VESSEL_IMPORT_OPENXR_1_*), what it gets by the doctor's model: its\n"
        "runtime, the loader's verdict, its layers, and findings.\n" +
        std::string(GamesHelpExample()) + "\nExit code 6 when a game's finding is an error.";
    command.description = description;
    command.options = {
        {{"--json", ""}, "one JSON document (schema 1) instead of the text"},
        {wideOption, wideHelp},
    };
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         {ExitCode::FoundError, "a game's launch options make it fail"}};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::vector<GameReport> games = ReadGameReports();
        out.Write(parsed.Has("--json") ? GamesJson(games) : GamesText(games, OutputWidth(parsed, out)));
        // Exit code 6 when any game has an error finding. The report has already been written
        // either way.
        return std::any_of(games.begin(), games.end(), HasError) ? ExitCode::FoundError : ExitCode::Done;
    };
    return command;
}
