#include "ctl/plans/runtime_choice.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "ctl/views/arch.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/views/runtime_text.hpp"
#include "platform/base/errors.hpp"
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

[[noreturn]] void RaiseNone(const RuntimeListing& listing, const std::string& message) {
    const Entries all = Everything(listing);
    const std::string entries(EntriesWord(listing.view));
    if (all.empty()) throw ECommandFailure(ExitCode::NoSuchRuntime, message + "; no runtime is " + entries + InView(listing));
    std::vector<std::string> details = {entries + InView(listing) + ":"};
    for (std::string& line : CandidateLines(all)) details.push_back(std::move(line));
    throw ECommandFailure(ExitCode::NoSuchRuntime, message, std::move(details));
}

constexpr std::string_view nameOne = "name one by its index or manifest path";

// `hint` tells the user how to choose among several.
const ListedRuntime& One(const RuntimeListing& listing, const Entries& found, const std::string& what,
                         std::string_view hint = nameOne) {
    if (found.size() == 1) return *found.front();
    std::vector<std::string> details = CandidateLines(found);
    throw ECommandFailure(ExitCode::NoSuchRuntime,
                          what + " matches " + std::to_string(found.size()) + " runtimes" + InView(listing) + "; " +
                              std::string(hint) + ":",
                          std::move(details));
}

// The value of decimal digits; nullopt past what any index can be.
std::optional<int64_t> DecimalValue(std::string_view digits) {
    int64_t value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
        if (value > INT32_MAX) return std::nullopt;
    }
    return value;
}

// A path as compared: lower-cased, and "/" as "\\", which Windows reads alike.
std::string ComparedPath(std::string_view path) {
    std::string compared = LowerCase(path);
    std::replace(compared.begin(), compared.end(), '/', '\\');
    return compared;
}

bool SamePath(const ListedRuntime& entry, const std::string& comparedPath) {
    return !entry.manifestPath.empty() && ComparedPath(entry.manifestPath) == comparedPath;
}

bool LooksLikePath(std::string_view text) { return text.find_first_of("\\/") != std::string_view::npos; }

bool SameName(const ListedRuntime& entry, const std::string& lowerName) {
    const std::optional<std::string> name = entry.DisplayName();
    return name && LowerCase(*name) == lowerName;
}

}  // namespace

const ListedRuntime& ChooseRuntime(const RuntimeListing& listing, std::string_view text) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) throw EUsageError("the runtime is empty: give an index, a manifest path or a display name");

    if (std::all_of(trimmed.begin(), trimmed.end(), IsAsciiDigit)) {
        // Digits are an index and nothing else: a number never silently turns into a name.
        const std::optional<int64_t> index = DecimalValue(trimmed);
        const Entries found = Matching(listing, [&](const ListedRuntime& entry) {
            return index && entry.tolvaneIndex && *entry.tolvaneIndex == *index;
        });
        if (found.empty()) RaiseNone(listing, "no runtime has the index " + trimmed + InView(listing));
        return One(listing, found, "the index " + trimmed);
    }

    const std::string lower = LowerCase(trimmed);
    const std::string path = ComparedPath(trimmed);
    if (const Entries byPath = Matching(listing, [&](const ListedRuntime& e) { return SamePath(e, path); });
        !byPath.empty())
        return One(listing, byPath, "the path " + Quoted(trimmed));
    if (const Entries byName = Matching(listing, [&](const ListedRuntime& e) { return SameName(e, lower); });
        !byName.empty())
        return One(listing, byName, "the name " + Quoted(trimmed));
    const Entries byPart = Matching(listing, [&](const ListedRuntime& entry) {
        const std::optional<std::string> name = entry.DisplayName();
        return name && LowerCase(*name).find(lower) != std::string::npos;
    });
    if (byPart.empty()) {
        const std::string where = LooksLikePath(trimmed) ? " is " + std::string(EntriesWord(listing.view)) + " at "
                                                         : std::string(" is called ");
        RaiseNone(listing, "no runtime" + InView(listing) + where + Quoted(trimmed));
    }
    return One(listing, byPart, Quoted(trimmed));
}

const ListedRuntime& CounterpartIn(const RuntimeListing& listing, const ListedRuntime& chosen) {
    const std::optional<std::string> name = chosen.DisplayName();
    const std::string key = name ? LowerCase(*name) : ComparedPath(chosen.manifestPath);
    const Entries found = Matching(listing, [&](const ListedRuntime& entry) {
        return name ? SameName(entry, key) : SamePath(entry, key);
    });
    const std::string what = name ? "the name " + Quoted(*name) : "the path " + Quoted(chosen.manifestPath);
    if (found.empty()) RaiseNone(listing, "no runtime" + InView(listing) + " has " + what);
    return One(listing, found, what, "set each view on its own with --arch");
}

void RequireUsable(const ListedRuntime& entry, RegistryView view, bool force) {
    if (force || entry.Loadable()) return;
    throw ECommandFailure(ExitCode::NotUsable, Quoted(EntryLabel(entry)) + InView(view) + " is not usable: " +
                                                   UnusableReason(entry) + "; --force sets it all the same");
}
