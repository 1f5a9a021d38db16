#pragma once
// "Did you mean": the candidates nearest to a word that matched nothing.
//
//     NearestWords("lst", {"list", "set", "status"})           // {"list"}
//     NearestWords("stat", {"list", "set", "status"})          // {"status"}
//     NearestWords("ocolus", {"SteamVR", "Oculus", "Monado"})  // {"Oculus"}
//     DidYouMean({"list"}, '\'')                               // " (did you mean 'list'?)"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The candidates a slip of typing or two away from `typed`: letters left out, added, changed
// or swapped, letter case and leading dashes ignored (one slip for a word of up to five
// letters, two for a longer one, none for one or two letters). Each candidate counts by its
// whole text, by each of its words, and by their starts as long as `typed`, so that a name is
// found by a part of it. The nearest, at most three, in the candidates' order; none when none
// is that near.
std::vector<std::string> NearestWords(std::string_view typed, std::span<const std::string> candidates);

// What an error message adds for them: " (did you mean 'list'?)", " (did you mean 'list' or
// 'layers'?)", " (did you mean 'a', 'b' or 'c'?)", with `quote` around each; "" for none.
std::string DidYouMean(std::span<const std::string> nearest, char quote);
