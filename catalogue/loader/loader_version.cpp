/*
 * Converts loader versions to and from text and maps each version onto the behaviour switches that
 * change between loader generations. Rules compares the version with the threshold at which each
 * switch flips. The defaulted ordering compares major, minor, patch and hotfix in that order, so
 * hotfix decides only when the first three tie. LoaderRanges gives fixed, ordered bands with a
 * representative each, and LoaderRangeText puts a band's bounds into words.
 */
#include "catalogue/loader/loader_version.hpp"

#include <charconv>

std::string LoaderVersion::Text() const {
    std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (hotfix != 0) text += "." + std::to_string(hotfix);
    return text;
}

LoaderRules LoaderVersion::Rules() const {
    LoaderRules rules;
    rules.archActiveFiles = *this >= LoaderVersion{1, 0, 29};
    rules.enabledTwiceAccepted = *this >= LoaderVersion{1, 0, 30};
    rules.runtimeLibraryCheckedInManifest = *this < LoaderVersion{1, 0, 34};
    rules.activeRuntimeOnePath = *this >= LoaderVersion{1, 1, 36};
    rules.initProperties = *this >= LoaderVersion{1, 1, 50};
    rules.implementationVersionDigits = *this >= LoaderVersion{1, 1, 59, 1};
    return rules;
}

std::optional<LoaderVersion> ParseLoaderVersion(std::string_view text) {
    unsigned parts[4] = {0, 0, 0, 0};
    size_t count = 0;
    const char* at = text.data();
    const char* end = text.data() + text.size();
    // Reads up to four numbers, each followed by "." or the end of the text. "1.0.20." fails
    // because from_chars finds no digit after the point. "1.2.3.4.5" ends the loop with text left
    // over. from_chars accepts no sign or blank and reports overflow as an error, so all three
    // give nullopt.
    while (count < 4) {
        const auto [next, error] = std::from_chars(at, end, parts[count]);
        if (error != std::errc() || next == at) return std::nullopt;
        ++count;
        at = next;
        if (at == end) break;
        if (*at != '.') return std::nullopt;
        ++at;
    }
    if (at != end || count < 3) return std::nullopt;
    return LoaderVersion{parts[0], parts[1], parts[2], parts[3]};
}

const std::vector<LoaderRange>& LoaderRanges() {
    // Each range starts where one rule changes; 1.1.50's change shows in no machine state, so it
    // starts none.
    static const std::vector<LoaderRange> ranges = {
        {std::nullopt, LoaderVersion{1, 0, 28}, LegacyLoader},
        {LoaderVersion{1, 0, 29}, LoaderVersion{1, 0, 29}, LoaderVersion{1, 0, 29}},
        {LoaderVersion{1, 0, 30}, LoaderVersion{1, 0, 33}, LoaderVersion{1, 0, 30}},
        {LoaderVersion{1, 0, 34}, LoaderVersion{1, 1, 35}, LoaderVersion{1, 0, 34}},
        {LoaderVersion{1, 1, 36}, LoaderVersion{1, 1, 59}, LoaderVersion{1, 1, 47}},
        {LoaderVersion{1, 1, 59, 1}, std::nullopt, NewestKnownLoader},
    };
    // The table is built once, on the first call. The representative of the 1.1.36 to 1.1.59 band,
    // 1.1.47, lies below 1.1.50, so its initProperties stays false.
    return ranges;
}

std::optional<LoaderVersion> LoaderVersionOfFileName(std::string_view name) {
    constexpr std::string_view stem = "libopenxr_loader.so.";
    // The prefix must match exactly, including case. "libopenxr_loader.so.1" leaves "1", which has
    // fewer than three parts and gives nullopt.
    if (name.substr(0, stem.size()) != stem) return std::nullopt;
    return ParseLoaderVersion(name.substr(stem.size()));
}

std::string LoaderRangeText(const std::optional<LoaderVersion>& from, const std::optional<LoaderVersion>& to) {
    if (!from && !to) return "every loader";
    if (!from) return "loaders up to " + to->Text();
    if (!to) return "loaders from " + from->Text();
    // A band with equal bounds is worded as a single loader: "loader 1.0.29".
    if (*from == *to) return "loader " + from->Text();
    return "loaders " + from->Text() + " to " + to->Text();
}
