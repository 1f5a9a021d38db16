/*
 * Resolves runtime text to entries of a listing by trying index, manifest path, exact display name
 * and partial display name in turn, stopping at the first rule that finds anything. Matching
 * filters with a predicate and keeps pointers into listing.runtimes, so a RuntimeMatch is usable
 * only while that listing lives and its vector does not reallocate.
 */
#include "catalogue/runtimes/runtime_match.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/base/text.hpp"

namespace {

std::vector<const ListedRuntime*> Matching(const RuntimeListing& listing,
                                           const std::function<bool(const ListedRuntime&)>& matches) {
    std::vector<const ListedRuntime*> found;
    for (const ListedRuntime& entry : listing.runtimes)
        if (matches(entry)) found.push_back(&entry);
    return found;
}

// The value of decimal digits; nullopt past what any index can be.
std::optional<int64_t> DecimalValue(std::string_view digits) {
    int64_t value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
        // The check runs after each digit, so a long run of digits stops before int64_t can
        // overflow: "2147483648" gives nullopt, which then matches no entry instead of wrapping.
        if (value > INT32_MAX) return std::nullopt;
    }
    return value;
}

}  // namespace

std::string ComparedPath(std::string_view path) {
    std::string compared = LowerCase(path);
    std::replace(compared.begin(), compared.end(), '/', '\\');
    return compared;
}

bool HasComparedPath(const ListedRuntime& entry, const std::string& comparedPath) {
    return !entry.manifestPath.empty() && ComparedPath(entry.manifestPath) == comparedPath;
}

bool HasLowerName(const ListedRuntime& entry, const std::string& lowerName) {
    const std::optional<std::string> name = entry.DisplayName();
    return name && LowerCase(*name) == lowerName;
}

RuntimeMatch MatchRuntime(const RuntimeListing& listing, std::string_view text) {
    RuntimeMatch match;
    match.text = Trim(text);
    // Text that trims to nothing returns with `found` empty and `rule` at its default.
    if (match.text.empty()) return match;

    if (std::all_of(match.text.begin(), match.text.end(), IsAsciiDigit)) {
        // Digits are an index and nothing else: a number never silently turns into a name.
        const std::optional<int64_t> index = DecimalValue(match.text);
        match.rule = MatchRule::Index;
        match.found = Matching(listing, [&](const ListedRuntime& entry) {
            return index && entry.tolvaneIndex && *entry.tolvaneIndex == *index;
        });
        return match;
    }

    const std::string lower = LowerCase(match.text);
    // Both sides go through ComparedPath, so "C:/XR/Runtime.json" and "c:\xr\runtime.json" meet;
    // HasComparedPath never matches an entry with no manifest path.
    const std::string path = ComparedPath(match.text);
    match.rule = MatchRule::Path;
    match.found = Matching(listing, [&](const ListedRuntime& entry) { return HasComparedPath(entry, path); });
    if (!match.found.empty()) return match;
    match.rule = MatchRule::Name;
    match.found = Matching(listing, [&](const ListedRuntime& entry) { return HasLowerName(entry, lower); });
    if (!match.found.empty()) return match;
    // This is the last rule; when it also finds nothing, `rule` stays PartOfName and `found` stays
    // empty.
    match.rule = MatchRule::PartOfName;
    match.found = Matching(listing, [&](const ListedRuntime& entry) {
        const std::optional<std::string> name = entry.DisplayName();
        return name && LowerCase(*name).find(lower) != std::string::npos;
    });
    return match;
}
