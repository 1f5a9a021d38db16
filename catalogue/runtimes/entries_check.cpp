/*
 * Holds, for one registry view, each entry under AvailableRuntimes against two readers: the
 * program's own listing from ListRuntimes, and what CheckRuntimeForLoader says the loader would do
 * if that entry were active. CheckRegisteredEntries walks the listing in registry order, matches
 * each manifest path against the lower-cased "ActiveRuntime" text, and turns every disagreement
 * into a finding. The active entry gets only its data and end-of-list findings, because its other
 * troubles are the active runtime's own. The helpers turn registry data and the listing's state
 * into the words of those findings.
 */
#include "catalogue/runtimes/entries_check.hpp"

#include "catalogue/runtimes/active_check.hpp"
#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/check.hpp"
#include "catalogue/runtimes/listing.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A sentence continued after a colon: "The library ..." becomes "the library ...".
std::string Continued(std::string sentence) {
    // Lower-cases only a capital followed by a lower-case letter, so "The library" becomes "the
    // library" while "DLL" or "OpenXR" stay as they are; ASCII letters only.
    if (sentence.size() > 1 && sentence[0] >= 'A' && sentence[0] <= 'Z' && sentence[1] >= 'a' && sentence[1] <= 'z')
        sentence[0] = static_cast<char>(sentence[0] - 'A' + 'a');
    return sentence;
}

// The DWORD an installer stores with the entry, when it is one.
std::optional<uint32_t> DwordData(const ListedRuntime& entry) {
    // Only a DWORD-typed value of exactly four bytes counts; any other type or length gives
    // nullopt and so never raises entry-hidden.
    if (!entry.data || entry.data->type != RegistryDwordType || entry.data->data.size() != 4) return std::nullopt;
    const std::vector<uint8_t>& bytes = entry.data->data;
    // Little-endian: bytes {1,0,0,0} give 1 and {0,1,0,0} give 256; the top byte is widened first
    // so that shifting it into bit 31 stays unsigned.
    return static_cast<uint32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24));
}

// Tolvane's reason for leaving an entry out, in words.
std::string OmissionReason(const RuntimeListing& listing, const ListedRuntime& entry) {
    // Called only for entries the listing leaves out; the entry's own state answers first, and
    // only then the listing's end.
    const ManifestReading& reading = entry.reading;
    if (reading.state == ManifestState::LibraryMissing) return "it finds no library at " + Quoted(reading.libraryPath);
    if (reading.state == ManifestState::Unreadable) return "reading the manifest fails with " + Quoted(reading.errorMessage);
    // With no tolvaneEnd the list failed before its first entry, and tolvaneError says why.
    if (listing.tolvaneEnd)
        return "its list ends at " + Quoted(listing.runtimes[*listing.tolvaneEnd].manifestPath) +
               ", a manifest before it that it cannot read";
    return "its list ends before the first entry: " + listing.tolvaneError;
}

// Tolvane's text for the active entry; nothing matches when the value cannot be read as text.
std::string ActivePathLowerOrNone(const ActiveRuntimeSetting& setting) {
    // A value ActivePathLower rejects gives empty text, which no entry's non-empty path can equal.
    try {
        return ActivePathLower(setting);
    } catch (const ERegistryException&) {
        return "";
    }
}

}  // namespace

std::vector<Finding> CheckRegisteredEntries(const OpenXrRegistration& registration, const LoaderContext& context) {
    std::vector<Finding> findings;
    // System error 2 means the key does not exist, which is simply no registered runtimes; any
    // other open error is reported.
    constexpr long errorFileNotFound = 2;
    if (!registration.available.keyOpened && registration.available.keyError != errorFileNotFound) {
        findings.push_back({"entries-key-unreadable", Severity::Warning,
                            OpenXrKeySubject(context.view) + "\\AvailableRuntimes",
                            "The AvailableRuntimes key cannot be opened for reading (system error " +
                                std::to_string(registration.available.keyError) +
                                "), so no registered runtime can be listed or checked.",
                            "Give everyone read access to the key again (regedit, Permissions)."});
    }
    const std::string activeLower = ActivePathLowerOrNone(registration.active);
    bool activeRegistered = false;
    // Tolvane's own reading of the view: which entries it lists, and where its list ends.
    const RuntimeListing listing = ListRuntimes(registration);

    for (size_t at = 0; at < listing.runtimes.size(); ++at) {
        const ListedRuntime& entry = listing.runtimes[at];
        // What Tolvane would store as "ActiveRuntime" for this entry.
        const std::string& path = entry.manifestPath;
        // An entry without a path is skipped outright and can never count as the active one.
        if (path.empty()) continue;
        // Both sides are lower-cased and compared as text, without expansion, so "C:/x.json" and
        // "C:\x.json" do not match.
        const bool active = LowerCase(path) == activeLower;
        activeRegistered = activeRegistered || active;

        // Zero, the usual data, says nothing; only a non-zero DWORD is told.
        if (const std::optional<uint32_t> data = DwordData(entry); data && *data != 0) {
            findings.push_back({"entry-hidden", Severity::Info, path,
                                "The runtime is registered with the value " + std::to_string(*data) +
                                    ", by which it asks tools to leave it out (its setup may be unfinished).",
                                "Finish the runtime's setup; the OpenXR loader itself never reads this value."});
        }
        // Told only for the entry where the list stops, and only when entries follow it: with 5
        // entries and the stop at index 1, after is 3.
        if (listing.tolvaneEnd == at && at + 1 < listing.runtimes.size()) {
            const size_t after = listing.runtimes.size() - at - 1;
            findings.push_back({"entry-ends-discovery", Severity::Warning, path,
                                "Tolvane.exe cannot read this manifest (" + Quoted(entry.reading.errorMessage) +
                                    ") and stops there: it shows none of the " + std::to_string(after) +
                                    (after == 1 ? " runtime" : " runtimes") + " registered after it.",
                                "Correct the manifest or delete this value under AvailableRuntimes; tolvanectl set "
                                "reaches the runtimes after it by name or path."});
        }
        // The active entry's troubles are the active runtime's own findings.
        if (active) continue;
        const ManifestReading& reading = entry.reading;
        // A missing manifest needs no loader check, so this entry ends here.
        if (reading.state == ManifestState::ManifestMissing) {
            findings.push_back({"entry-stale", Severity::Warning, path,
                                "The registered manifest does not exist; the runtime was probably removed without "
                                "unregistering it.",
                                "Reinstall the runtime, or delete this value under AvailableRuntimes.",
                                "remove this value under AvailableRuntimes; the manifest is gone"});
            continue;
        }
        // No continue: the loader check below still runs, and can add entry-tolvane-omits for the
        // same entry.
        if (reading.state == ManifestState::LibraryMissing) {
            findings.push_back({"entry-library-missing", Severity::Warning, path,
                                "Tolvane leaves this runtime out: its library " + Quoted(reading.libraryPath) +
                                    " does not exist.",
                                "Reinstall the runtime."});
        }

        // Usable is the program's own judgement of the entry, listed is whether the listing
        // reached it; the two findings fire when either disagrees with the loader.
        const LoaderVerdict verdict = CheckRuntimeForLoader(path, context);
        const bool listed = entry.tolvaneIndex.has_value();
        if (entry.Usable() && !verdict.Loads()) {
            // When Loads is false, FirstBlocking is relied on to return a finding; its message is
            // continued after a colon.
            const Finding& reason = *verdict.FirstBlocking();
            const std::string who = listed ? "Tolvane lists " + Quoted(reading.name) + ", but the OpenXR loader"
                                           : "The OpenXR loader";
            findings.push_back({"entry-loader-rejects", Severity::Warning, path,
                                who + " would not load it if it were active: " + Continued(reason.message),
                                reason.advice});
        } else if (!listed && verdict.Loads()) {
            // The suggested command adds "--arch x86" only for the 32-bit view, and "--force" to
            // pass the program's own refusal.
            findings.push_back({"entry-tolvane-omits", Severity::Warning, path,
                                "The OpenXR loader would load this runtime if it were active, but Tolvane leaves it "
                                "out: " + OmissionReason(listing, entry) + ".",
                                "Make it active with: tolvanectl set " + QuotedArgument(path) +
                                    (context.view == RegistryView::Bits32 ? " --arch x86" : "") + " --force"});
        }
    }

    // Only when the key opened, the value read as non-empty text and no entry matched it; an
    // unreadable value gives empty text and is skipped.
    if (!activeRegistered && !activeLower.empty() && registration.active.keyOpened) {
        findings.push_back({"active-not-registered", Severity::Info, ActiveRuntimeSubject(context.view),
                            "\"ActiveRuntime\" matches none of the runtimes registered under AvailableRuntimes as "
                            "Tolvane compares them (unexpanded, letter case aside), so Tolvane shows none as active.",
                            "Nothing needs doing if applications get it; registering it is its installer's task."});
    }
    return findings;
}
