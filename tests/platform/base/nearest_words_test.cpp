/*
 * Checks NearestWords, which picks from a candidate list those entries within one typing slip of
 * what was typed, ignoring letter case and also matching a start of the candidate or of one of its
 * words. It also checks DidYouMean, which turns such a list into a parenthesised hint for an error
 * message.
 */
#include <gtest/gtest.h>

#include "platform/base/nearest_words.hpp"

namespace {

using Words = std::vector<std::string>;

TEST(NearestWords, FindsTheCandidatesASlipAway) {
    const Words commands = {"help", "list", "set", "status", "doctor", "guard", "layers", "run"};
    const Words options = {"--arch", "--json", "--wide", "--force"};
    const Words runtimes = {"Windows Mixed Reality", "SteamVR", "Oculus", "Virtual Desktop Streamer", "VIVE OpenXR"};
    // Each case holds its candidates by reference, so the three vectors above must outlive the
    // table; expected results keep the candidates' own order.
    const struct {
        const char* typed;
        const Words& candidates;
        Words nearest;
    } cases[] = {
        {"lst", commands, {"list"}},          // a letter left out
        {"lisst", commands, {"list"}},        // one added
        {"stauts", commands, {"status"}},     // two swapped
        {"stat", commands, {"status"}},       // a start
        {"docter", commands, {"doctor"}},     // one changed
        {"LIST", commands, {"list"}},         // letter case
        {"s", commands, {"set", "status"}},   // the starts of several, in the table's order
        {"frobnicate", commands, {}},         // nothing near
        {"xy", commands, {}},                 // two letters allow no slip
        {"--jsn", options, {"--json"}},
        {"--froce", options, {"--force"}},
        {"--x", options, {}},
        {"ocolus", runtimes, {"Oculus"}},
        {"steem", runtimes, {"SteamVR"}},     // a word's start
        {"destkop", runtimes, {"Virtual Desktop Streamer"}},  // one of its words
        {"mixd", runtimes, {"Windows Mixed Reality"}},
        {"pico", runtimes, {}},
        {"", runtimes, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(NearestWords(c.typed, c.candidates), c.nearest) << c.typed;
    EXPECT_TRUE(NearestWords("list", Words{}).empty());
}

// DidYouMean wraps each name in the given quote character, separates all but the last with commas
// and puts "or" before the last; an empty list gives an empty string.
TEST(DidYouMean, NamesThemForAMessage) {
    EXPECT_EQ(DidYouMean(Words{}, '\''), "");
    EXPECT_EQ(DidYouMean(Words{"list"}, '\''), " (did you mean 'list'?)");
    EXPECT_EQ(DidYouMean(Words{"set", "status"}, '"'), " (did you mean \"set\" or \"status\"?)");
    EXPECT_EQ(DidYouMean(Words{"a", "b", "c"}, '\''), " (did you mean 'a', 'b' or 'c'?)");
}

}  // namespace
