/*
 * Words a listed runtime entry for people: its label, its state, why it cannot be made active, and
 * the registry values and candidate tables shown beside it. StateText and UnusableReason both
 * branch on the manifest's reading state. UnusableReason falls back to StateText for the states it
 * does not spell out, and Clause trims the loader's reason so it can follow a colon.
 */
#include "ctl/views/runtime_text.hpp"

#include "platform/base/text_table.hpp"

std::string EntryLabel(const ListedRuntime& entry) { return entry.DisplayName().value_or(entry.manifestPath); }

std::string StateText(const ListedRuntime& entry) {
    switch (entry.reading.state) {
    case ManifestState::Usable:
        // A loader verdict changes the text only when one was judged and it refuses; with no
        // verdict a usable manifest reads "usable".
        return entry.loader && !entry.loader->loads ? "loader rejects: " + entry.loader->shortReason : "usable";
    case ManifestState::NoPath: return "no path";
    case ManifestState::ManifestMissing: return "manifest missing";
    case ManifestState::LibraryMissing: return "library missing";
    case ManifestState::Unreadable: return entry.reading.errorMessage;
    }
    return entry.reading.errorMessage;
}

std::string Clause(std::string sentence) {
    // The first letter is lowered only when the first two characters are an ASCII upper-case
    // letter and then a lower-case one. "DLL not found" and "x86 only" keep their case.
    if (sentence.size() > 1 && sentence[0] >= 'A' && sentence[0] <= 'Z' && sentence[1] >= 'a' && sentence[1] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
    // A trailing ellipsis survives: in "wait..." the character before the last period is another
    // period, so nothing is dropped.
    if (sentence.size() > 1 && sentence.back() == '.' && sentence[sentence.size() - 2] != '.') sentence.pop_back();
    return sentence;
}

std::string UnusableReason(const ListedRuntime& entry) {
    switch (entry.reading.state) {
    case ManifestState::Usable:
        if (entry.Loadable()) return "";
        return "the OpenXR loader would not load it: " + Clause(entry.loader->reason);
    case ManifestState::LibraryMissing: return "library missing (" + entry.reading.libraryPath + ")";
    case ManifestState::ManifestMissing: return "manifest missing (" + entry.manifestPath + ")";
    // NoPath and Unreadable land here: "no path", or the reader's own error message without its
    // final period.
    default: {
        // The manifest's error as its reader words it, only without its closing period.
        std::string why = StateText(entry);
        if (!why.empty() && why.back() == '.') why.pop_back();
        return why;
    }
    }
}

std::string IndexText(const std::optional<int32_t>& index) { return index ? std::to_string(*index) : "-"; }

std::string HexText(const std::vector<uint8_t>& bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes) {
        text += hex[byte >> 4];
        text += hex[byte & 15];
    }
    return text;
}

std::string ValueText(const RegistryValue& value) {
    if (const auto number = RegistryNumber(value)) return std::to_string(*number);
    if (const auto text = RegistryText(value)) return *text;
    if (const auto strings = RegistryStrings(value)) {
        std::string text;
        // Items are joined with "; " between them: {"a", "b"} becomes "a; b".
        for (size_t i = 0; i < strings->size(); ++i) text += (i == 0 ? "" : "; ") + (*strings)[i];
        return text;
    }
    return HexText(value.data);
}

std::string DataText(const std::optional<RegistryValue>& value) {
    if (!value) return "-";
    const std::string content = ValueText(*value);
    const std::string type = RegistryTypeName(value->type);
    // A value whose text is empty shows only its type, "REG_NONE" rather than "REG_NONE ".
    return content.empty() ? type : type + " " + content;
}

std::vector<std::string> CandidateLines(const std::vector<const ListedRuntime*>& entries) {
    std::vector<std::vector<std::string>> rows;
    for (const ListedRuntime* entry : entries)
        rows.push_back({IndexText(entry->tolvaneIndex), entry->DisplayName().value_or("-"), entry->manifestPath});
    const std::string table = FormatTable(rows, {"  "});
    std::vector<std::string> lines;
    // Splits the formatted table at its newlines, one string per row.
    for (size_t begin = 0; begin < table.size();) {
        const size_t end = table.find('\n', begin);
        lines.push_back(table.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}
