/*
 * Decides what the latest listing of a guard target's view shows: the runtime is gone, still
 * holds, or was taken back. The entry is found by manifest path, and a missing or unusable entry
 * yields a message saying the guard stops.
 */
#include "ctl/plans/guard_check.hpp"

#include "ctl/views/arch.hpp"
#include "ctl/views/runtime_text.hpp"
#include "platform/base/text.hpp"

namespace {

// Paths are compared lower-cased, so a difference in letter case still finds the entry; the first
// match wins.
const ListedRuntime* EntryOf(const RuntimeListing& listing, const std::string& manifestPath) {
    const std::string lower = LowerCase(manifestPath);
    for (const ListedRuntime& entry : listing.runtimes) {
        if (LowerCase(entry.manifestPath) == lower) return &entry;
    }
    return nullptr;
}

std::string Gone(const GuardTarget& target, const ListedRuntime* entry) {
    const std::string name = "\"" + target.label + "\"";
    const std::string view = InTheView(target.view);
    constexpr std::string_view stops = "; the guard stops and writes nothing";
    if (!entry)
        return name + " is no longer " + std::string(EntriesWord(target.view)) + view + ": it was uninstalled" +
               std::string(stops);
    switch (entry->reading.state) {
    case ManifestState::ManifestMissing:
        return "the manifest of " + name + view + " is gone (" + target.manifestPath +
               "): the runtime was uninstalled" + std::string(stops);
    // With a manifest that reads fine, the message adds that --force keeps it, since --force skips
    // the loader check in CheckView.
    case ManifestState::Usable:
        return name + view + " is not usable: " + UnusableReason(*entry) + std::string(stops) +
               "; --force keeps it all the same";
    default:
        return name + view + " is not usable: " + UnusableReason(*entry) + std::string(stops);
    }
}

}  // namespace

GuardVerdict CheckView(const RuntimeListing& listing, const GuardTarget& target) {
    const ListedRuntime* entry = EntryOf(listing, target.manifestPath);
    // Without --force, a runtime the loader would reject counts as gone, like a missing or
    // unusable one. A found entry that is not active means its value was taken back.
    if (!entry || !entry->Usable() || (!target.force && !entry->Loadable())) return {GuardFinding::Gone, Gone(target, entry)};
    return {entry->active ? GuardFinding::Holds : GuardFinding::TakenBack, ""};
}
