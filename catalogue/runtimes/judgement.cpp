/*
 * Turns the doctor's check of a manifest into one verdict per entry across every loader
 * generation, plus a short reason for tables. JudgeForLoader runs CheckRuntimeForLoader once per
 * run of consecutive ranges that agree on where the library is looked for. It collects the ranges
 * that fail and reports the first blocking finding of the first one that fails. ShortReason turns
 * that finding into the few words of the briefs table, with its own wording for the machine,
 * bare-name and missing-DLL cases. The listing overload fills in each entry's judgement in place.
 */
#include "catalogue/runtimes/judgement.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/runtimes/check.hpp"

namespace {

struct Brief {
    std::string_view id;
    std::string_view words;
};

// Searched by exact id in this order; an id that is not here comes back from ShortReason as the id
// itself.
constexpr Brief briefs[] = {
    {"active-quoted", "quotation marks in the path"},
    {"active-relative", "not a full path"},
    {"active-wrong-suffix", "not a .json path"},
    {"active-missing-file", "manifest missing"},
    {"active-not-ascii", "path outside ASCII"},
    {"manifest-unreadable", "manifest unreadable"},
    {"manifest-not-object", "manifest is no object"},
    {"manifest-format-version-missing", "no file_format_version"},
    {"manifest-format-version-unsupported", "unsupported file_format_version"},
    {"manifest-library-path-missing", "no library_path"},
    {"manifest-runtime-not-object", "\"runtime\" is no object"},
    {"manifest-extension-not-object", "malformed instance extension"},
    {"library-not-found", "library not found"},
    {"library-not-ascii", "library path outside ASCII"},
    {"library-not-pe", "library is no DLL"},
    {"library-no-negotiate-export", "no negotiation export"},
    {"library-forward-loop", "negotiation export forwarded in a loop"},
    {"library-not-elf", "library is no ELF object"},
    {"library-needs-missing", "a library it needs is missing"},
    {"dependency-wrong-machine", "DLL for another machine"},
    {"dependency-missing-function", "DLL lacks a function"},
    {"dependency-damaged", "damaged DLL"},
    {"dependency-split-search", "DLLs split across folders"},
};

// "The library is built for x86, but ..." names the machine the library is for.
std::string MachineWords(const std::string& message) {
    constexpr std::string_view lead = "built for ";
    const size_t at = message.find(lead);
    if (at == std::string::npos) return "library for another machine";
    const size_t begin = at + lead.size();
    // Takes the text after "built for " up to the next comma, or to the end when no comma follows
    // (find gives npos and substr stops at the end): "built for ARM64, ..." gives "ARM64 library".
    const std::string machine = message.substr(begin, message.find(',', begin) - begin);
    if (machine == "x86") return "32-bit library";
    if (machine == "x64") return "64-bit library";
    return machine + " library";
}

}  // namespace

std::string ShortReason(const Finding& finding) {
    if (finding.id == "library-wrong-machine") return MachineWords(finding.message);
    // A bare name the search path does not hold is the case users meet: say which it is.
    if (finding.id == "library-not-found" && finding.message.rfind("The library path has no folder", 0) == 0)
        return "bare library name";
    // Its subject is the DLL's name: "VCRUNTIME140.dll missing".
    if (finding.id == "dependency-missing") return finding.subject + " missing";
    for (const Brief& brief : briefs)
        if (finding.id == brief.id) return std::string(brief.words);
    return finding.id;
}

LoaderJudgement JudgeForLoader(const std::string& manifestPath, const LoaderContext& context) {
    // Every generation's verdict: the entry loads when each loads it. Of the rules, only where
    // the runtime's library is looked for tells the generations apart here.
    struct Judged {
        bool checkedInManifest;
        LoaderVerdict verdict;
    };
    std::vector<Judged> judged;
    std::vector<std::pair<const LoaderRange*, const LoaderVerdict*>> failing;
    const std::vector<LoaderRange>& ranges = LoaderRanges();
    // The reserve is needed because failing keeps pointers into judged's elements, and a
    // reallocation by a later push_back would leave them dangling; judged never grows past the
    // number of ranges.
    judged.reserve(ranges.size());
    for (const LoaderRange& range : ranges) {
        const bool checked = range.representative.Rules().runtimeLibraryCheckedInManifest;
        // Only a change in the manifest-check rule starts a new check; a range that agrees with
        // the one before reuses its verdict, so rules true, true, false, true run three checks.
        if (judged.empty() || judged.back().checkedInManifest != checked) {
            LoaderContext generation = context;
            generation.loader = range.representative;
            judged.push_back({checked, CheckRuntimeForLoader(manifestPath, generation)});
        }
        if (!judged.back().verdict.Loads()) failing.emplace_back(&range, &judged.back().verdict);
    }
    LoaderJudgement judgement;
    judgement.loads = failing.empty();
    if (failing.empty()) return judgement;
    const Finding& blocking = *failing.front().second->FirstBlocking();
    judgement.reason = blocking.message;
    judgement.shortReason = ShortReason(blocking);
    // When every range fails with the same message, the reason needs no range prefix.
    const bool everyOneAlike = failing.size() == ranges.size() &&
                               std::all_of(failing.begin(), failing.end(), [&](const auto& f) {
                                   return f.second->FirstBlocking()->message == blocking.message;
                               });
    if (!everyOneAlike) {
        // Name the generations that fail: the consecutive ranges from the first that fails.
        const LoaderRange* first = failing.front().first;
        const LoaderRange* last = first;
        // Relies on ranges being adjacent in LoaderRanges' vector: for failing B and C after a
        // loading A, first is B and last grows to C, giving "With <B.from to C.to>: ...". A gap or
        // a different message ends the span.
        for (const auto& [range, verdict] : failing)
            if (range == last + 1 && verdict->FirstBlocking()->message == blocking.message) last = range;
        judgement.reason = "With " + LoaderRangeText(first->from, last->to) + ": " + blocking.message;
    }
    return judgement;
}

void JudgeForLoader(RuntimeListing& listing, const LoaderContext& context) {
    for (ListedRuntime& entry : listing.runtimes) {
        // An entry without a path is not judged as the current folder's manifest.
        if (entry.manifestPath.empty()) {
            entry.loader = LoaderJudgement{false, "The registered name is empty, so it names no manifest.", "no path"};
            continue;
        }
        entry.loader = JudgeForLoader(entry.manifestPath, context);
    }
}
