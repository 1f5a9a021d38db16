#pragma once
// Steam's files as Steam writes them, for tests that lay out a scratch Steam folder, and the
// games of a `tolvanectl games --json` document.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/value.hpp"

// `text` as a quoted KeyValues string, escaped as Steam escapes it.
std::string VdfQuoted(std::string_view text);

// A localconfig.vdf holding `options` (app id to launch options) as Steam nests them.
std::string LocalConfigVdf(const std::map<std::string, std::string>& options);

// An appmanifest_<id>.acf for the game `name`, installed in a folder of that name.
std::string AppManifestAcf(std::string_view appId, std::string_view name);

// The ids of an array of findings, in order.
std::vector<std::string> FindingIds(const JsonValue& findings);

// The game of `document` ("games") with that app id and user; nullptr when there is none.
const JsonValue* GameOf(const JsonValue& document, std::string_view appId, std::string_view user);

// What `games --json` must say of one game, named "Game <app id>", of one user.
struct ExpectedGame {
    const char* appId;
    std::string options;
    bool listed;                         // its options touch OpenXR
    std::optional<std::string> runtime;  // null in the document for nullopt
    bool loads;
    std::vector<std::string> findings;   // the ids, errors first
};

// Checks each of `games` against `document` with GoogleTest's expectations; returns how many
// are listed.
size_t ExpectGames(const JsonValue& document, std::string_view user, const std::vector<ExpectedGame>& games);
