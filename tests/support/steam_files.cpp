/*
 * Builds Steam's KeyValues text for localconfig.vdf and appmanifest files, and reads a games JSON
 * document for assertions. The writers nest every value through VdfQuoted; the readers dereference
 * Find results directly, so the document must hold each key they ask for.
 */
#include "tests/support/steam_files.hpp"

#include <gtest/gtest.h>

// Only quotes and backslashes get a backslash, e.g. a"b gives "a\"b"; tabs and line breaks pass
// through raw.
std::string VdfQuoted(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The map orders app ids as strings, so "10" is written before "9"; every app gets the same
// LastPlayed value.
std::string LocalConfigVdf(const std::map<std::string, std::string>& options) {
    std::string apps;
    for (const auto& [appId, text] : options)
        apps += "\t\t\t\t\t\"" + appId + "\"\n\t\t\t\t\t{\n\t\t\t\t\t\t\"LaunchOptions\"\t\t" + VdfQuoted(text) +
                "\n\t\t\t\t\t\t\"LastPlayed\"\t\t\"1700000000\"\n\t\t\t\t\t}\n";
    return "\"UserLocalConfigStore\"\n{\n\t\"Software\"\n\t{\n\t\t\"Valve\"\n\t\t{\n\t\t\t\"Steam\"\n\t\t\t{\n\t\t\t\t\"apps\"\n"
           "\t\t\t\t{\n" + apps + "\t\t\t\t}\n\t\t\t}\n\t\t}\n\t}\n}\n";
}

// The name serves as installdir too.
std::string AppManifestAcf(std::string_view appId, std::string_view name) {
    return "\"AppState\"\n{\n\t\"appid\"\t\t\"" + std::string(appId) + "\"\n\t\"name\"\t\t" + VdfQuoted(name) +
           "\n\t\"installdir\"\t\t" + VdfQuoted(name) + "\n}\n";
}

// Every finding must carry an "id", since Find's result is dereferenced unchecked.
std::vector<std::string> FindingIds(const JsonValue& findings) {
    std::vector<std::string> ids;
    for (const JsonValue& finding : findings.ArrayElements()) ids.emplace_back(finding.Find("id")->StringValue());
    return ids;
}

// Returns the first game matching both app id and user; the document must have "games".
const JsonValue* GameOf(const JsonValue& document, std::string_view appId, std::string_view user) {
    for (const JsonValue& game : document.Find("games")->ArrayElements())
        if (game.Find("appId")->StringValue() == appId && game.Find("user")->StringValue() == user) return &game;
    return nullptr;
}

// A game found though not expected (or missing though expected) records a failure; a missing game
// skips the remaining checks and is not counted.
size_t ExpectGames(const JsonValue& document, std::string_view user, const std::vector<ExpectedGame>& games) {
    size_t listed = 0;
    for (const ExpectedGame& expected : games) {
        // Labels any failure below with the options of the game being checked.
        SCOPED_TRACE(expected.options);
        const JsonValue* game = GameOf(document, expected.appId, user);
        EXPECT_EQ(game != nullptr, expected.listed) << document.ToText();
        if (!game) continue;
        ++listed;
        EXPECT_EQ(game->Find("name")->StringValue(), std::string("Game ") + expected.appId);
        EXPECT_EQ(game->Find("launchOptions")->StringValue(), expected.options);
        const JsonValue* runtime = game->Find("runtime");
        // A non-string runtime counts as nullopt, matching the null the document holds.
        EXPECT_EQ(runtime->Kind() == JsonKind::String ? std::optional<std::string>(runtime->StringValue()) : std::nullopt,
                  expected.runtime);
        EXPECT_EQ(game->Find("loaderLoads")->BooleanValue(), expected.loads);
        EXPECT_EQ(FindingIds(*game->Find("findings")), expected.findings);
    }
    return listed;
}
