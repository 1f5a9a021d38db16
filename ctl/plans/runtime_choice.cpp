/*
 * Resolves a <runtime> text to one entry of a listing with MatchRuntime and turns a failed or
 * ambiguous match into NoSuchRuntime with candidate lines. It also finds the same runtime in
 * another view, by display name or by compared path, and refuses an unusable entry unless forced.
 * Messages take their view phrase from InTheView and the word for a view's entries from
 * EntriesWord.
 */
#include "ctl/plans/runtime_choice.hpp"

#include <algorithm>
#include <functional>
#include <vector>

#include "catalogue/runtimes/runtime_match.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/views/arch.hpp"
#include "ctl/views/runtime_text.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/nearest_words.hpp"
#include "platform/base/text.hpp"

namespace {

using Entries = std::vector<const ListedRuntime*>;

Entries Matching(const RuntimeListing& listing, const std::function<bool(const ListedRuntime&)>& matches) {
    Entries found;
    for (const ListedRuntime& entry : listing.runtimes) {
        if (matches(entry)) found.push_back(&entry);
    }
    return found;
}

// The pointers point into `listing` and stay valid only as long as it does.
Entries Everything(const RuntimeListing& listing) {
    return Matching(listing, [](const ListedRuntime&) { return true; });
}

std::string InView(RegistryView view) { return InTheView(view); }

std::string InView(const RuntimeListing& listing) { return InView(listing.view); }

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// An empty listing gets a message saying so and no details. Otherwise every entry of the view is
// listed as a candidate.
[[noreturn]] void RaiseNone(const RuntimeListing& listing, const std::string& message) {
    const Entries all = Everything(listing);
    const std::string entries(EntriesWord(listing.view));
    if (all.empty()) throw ECommandFailure(ExitCode::NoSuchRuntime, message + "; no runtime is " + entries + InView(listing));
    std::vector<std::string> details = {entries + InView(listing) + ":"};
    for (std::string& line : CandidateLines(all)) details.push_back(std::move(line));
    throw ECommandFailure(ExitCode::NoSuchRuntime, message, std::move(details));
}

// ' (did you mean "Oculus"?)' when a display name is near `text`.
std::string Nearest(const RuntimeListing& listing, std::string_view text) {
    std::vector<std::string> names;
    for (const ListedRuntime& entry : listing.runtimes) {
        if (const std::optional<std::string> name = entry.DisplayName()) names.push_back(*name);
    }
    return DidYouMean(NearestWords(text, names), '"');
}

constexpr std::string_view nameOne = "name one by its index or manifest path";

// `hint` tells the user how to choose among several.
const ListedRuntime& One(const RuntimeListing& listing, const Entries& found, const std::string& what,
                         std::string_view hint = nameOne) {
    // With several matches, those matches become the details. For the Index and PartOfName rules,
    // and for counterparts, an empty result is sent to RaiseNone before One is reached.
    if (found.size() == 1) return *found.front();
    std::vector<std::string> details = CandidateLines(found);
    throw ECommandFailure(ExitCode::NoSuchRuntime,
                          what + " matches " + std::to_string(found.size()) + " runtimes" + InView(listing) + "; " +
                              std::string(hint) + ":",
                          std::move(details));
}

// Any slash or backslash makes the text read as a path in error messages.
bool LooksLikePath(std::string_view text) { return text.find_first_of("\\/") != std::string_view::npos; }

}  // namespace

const ListedRuntime& ChooseRuntime(const RuntimeListing& listing, std::string_view text) {
    const RuntimeMatch match = MatchRuntime(listing, text);
    const std::string& trimmed = match.text;
    // Emptiness is judged on the text that MatchRuntime hands back, not on the raw argument.
    if (trimmed.empty()) throw EUsageError("the runtime is empty: give an index, a manifest path or a display name");
    const Entries& found = match.found;
    switch (match.rule) {
    case MatchRule::Index:
        // An index that matches nothing lists every entry of the view, so the user can see the
        // valid indices.
        if (found.empty()) RaiseNone(listing, "no runtime has the index " + trimmed + InView(listing));
        return One(listing, found, "the index " + trimmed);
    case MatchRule::Path: return One(listing, found, "the path " + Quoted(trimmed));
    case MatchRule::Name: return One(listing, found, "the name " + Quoted(trimmed));
    case MatchRule::PartOfName: break;
    }
    // Text that looks like a path gets path wording and no did-you-mean, since suggestions come
    // from display names.
    if (found.empty()) {
        const std::string where = LooksLikePath(trimmed) ? " is " + std::string(EntriesWord(listing.view)) + " at "
                                                         : std::string(" is called ");
        RaiseNone(listing, "no runtime" + InView(listing) + where + Quoted(trimmed) +
                               (LooksLikePath(trimmed) ? std::string() : Nearest(listing, trimmed)));
    }
    return One(listing, found, Quoted(trimmed));
}

const ListedRuntime& CounterpartIn(const RuntimeListing& listing, const ListedRuntime& chosen) {
    const std::optional<std::string> name = chosen.DisplayName();
    // The key has the form that the matcher below expects: a lower-cased name, or the ComparedPath
    // form of the manifest path.
    const std::string key = name ? LowerCase(*name) : ComparedPath(chosen.manifestPath);
    const Entries found = Matching(listing, [&](const ListedRuntime& entry) {
        return name ? HasLowerName(entry, key) : HasComparedPath(entry, key);
    });
    const std::string what = name ? "the name " + Quoted(*name) : "the path " + Quoted(chosen.manifestPath);
    if (found.empty()) RaiseNone(listing, "no runtime" + InView(listing) + " has " + what);
    // An ambiguous counterpart cannot be narrowed from the first view's text, so the hint points
    // to setting each view separately.
    return One(listing, found, what, "set each view on its own with --arch");
}

void RequireUsable(const ListedRuntime& entry, RegistryView view, bool force) {
    // --force skips the check entirely. Otherwise Loadable alone decides.
    if (force || entry.Loadable()) return;
    throw ECommandFailure(ExitCode::NotUsable, Quoted(EntryLabel(entry)) + InView(view) + " is not usable: " +
                                                   UnusableReason(entry) + "; --force sets it all the same");
}
