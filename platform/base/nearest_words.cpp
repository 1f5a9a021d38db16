/*
 * Finds the candidates closest to a mistyped word and builds the hint that follows an error.
 * NearestWords passes both sides through Compared and scores each candidate with NearestPart.
 * NearestPart takes the smallest Distance over the candidate's whole text, its space-separated
 * words and their prefixes. Only candidates at the best score within a length-based allowance are
 * kept, and DidYouMean turns that list into the parenthesised tail of a message.
 */
#include "platform/base/nearest_words.hpp"

#include <algorithm>
#include <climits>

#include "platform/base/text.hpp"

namespace {

// The edits that turn `a` into `b`, a swap of two neighbours counting as one (the optimal
// string alignment distance), by bytes: a slip inside a UTF-8 letter costs no more than two.
size_t Distance(std::string_view a, std::string_view b) {
    // A full (a+1)×(b+1) table, where row 0 and column 0 hold the cost of building up from an
    // empty string or deleting down to one.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // When the last two bytes appear swapped, reaching back two rows and columns counts
            // the swap as one edit, so "lsit" against "list" scores 1, not 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string Compared(std::string_view text) {
    // Text made only of dashes gives npos, which min turns into the size, so "--" compares as "".
    const size_t letters = std::min(text.find_first_not_of('-'), text.size());
    return LowerCase(text.substr(letters));
}

// The nearest of the candidate's whole text, its words and their starts.
size_t NearestPart(const std::string& typed, const std::string& candidate) {
    std::vector<std::string> parts = {candidate};
    for (size_t at = 0; at < candidate.size();) {
        const size_t end = std::min(candidate.find(' ', at), candidate.size());
        if (end > at) parts.push_back(candidate.substr(at, end - at));
        at = end + 1;
    }
    size_t nearest = SIZE_MAX;
    for (const std::string& part : parts) {
        // Cutting each part to the typed length lets a prefix match fully: "stat" against "status"
        // scores 0.
        nearest = std::min({nearest, Distance(typed, part), Distance(typed, part.substr(0, typed.size()))});
    }
    return nearest;
}

}  // namespace

std::vector<std::string> NearestWords(std::string_view typed, std::span<const std::string> candidates) {
    const std::string compared = Compared(typed);
    // "--jsn" compares as "jsn" and is allowed 1, so "--json", which scores 1, is suggested.
    const size_t allowed = compared.size() <= 2 ? 0 : compared.size() <= 5 ? 1 : 2;
    std::vector<size_t> distances;
    for (const std::string& candidate : candidates) distances.push_back(NearestPart(compared, Compared(candidate)));
    const size_t best = distances.empty() ? SIZE_MAX : *std::min_element(distances.begin(), distances.end());
    std::vector<std::string> nearest;
    if (compared.empty() || best > allowed) return nearest;
    // Ties keep the candidates' order, and a candidate text that repeats is listed once.
    for (size_t i = 0; i < candidates.size() && nearest.size() < 3; ++i) {
        if (distances[i] == best && std::find(nearest.begin(), nearest.end(), candidates[i]) == nearest.end())
            nearest.push_back(candidates[i]);
    }
    return nearest;
}

std::string DidYouMean(std::span<const std::string> nearest, char quote) {
    if (nearest.empty()) return "";
    std::string text = " (did you mean ";
    for (size_t i = 0; i < nearest.size(); ++i) {
        if (i > 0) text += i + 1 == nearest.size() ? " or " : ", ";
        text += quote;
        text += nearest[i];
        text += quote;
    }
    return text + "?)";
}
