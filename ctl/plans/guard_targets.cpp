/*
 * Chooses the runtime that the guard keeps in each view. When a runtime is named, it reuses the
 * resolution that `set` uses across all listings. Otherwise it takes each listing's active entry
 * on its own and raises NoSuchRuntime with a reason specific to that view when there is none. Each
 * target carries the view, the registered manifest path, a label for people and the --force flag,
 * ready for CheckView.
 */
#include "ctl/plans/guard_targets.hpp"

#include "catalogue/runtimes/active_check.hpp"
#include "ctl/views/arch.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/views/runtime_text.hpp"
#include "ctl/plans/set_plan.hpp"
#include "platform/base/text.hpp"

namespace {

GuardTarget TargetOf(RegistryView view, const ListedRuntime& entry, bool force) {
    return {view, entry.manifestPath, EntryLabel(entry), force};
}

// Returns the listing's active entry, or raises. The message explains the missing entry: the key
// is absent, a text value names no registered path, a value is there but is not text (a REG_DWORD,
// say), or the value is empty or blank.
const ListedRuntime& ActiveOne(const RuntimeListing& listing) {
    if (const ListedRuntime* entry = ActiveEntry(listing)) return *entry;
    // A view of files has no "ActiveRuntime" to speak of: the loader found no active file that
    // leads to an installed runtime.
    if (listing.view == RegistryView::Machine)
        throw ECommandFailure(ExitCode::NoSuchRuntime,
                              "no installed runtime is active, so there is nothing to keep: name the runtime");
    std::string message = "nothing to guard in the ";
    message += ArchName(listing.view);
    message += " view: ";
    const std::optional<std::string> text = ActiveRuntimeText(listing.active);
    // The key is tested first, so a missing key is reported before anything about the value.
    if (!listing.active.keyOpened) {
        message += "no OpenXR runtime is registered there (" + OpenXrKeySubject(listing.view) + " is missing)";
    } else if (text && !Trim(*text).empty()) {
        message += "\"ActiveRuntime\" names no registered runtime (" + VisibleText(*text) + ")";
    } else if (listing.active.value && !text) {
        message += "\"ActiveRuntime\" holds " + VisibleText(DataText(listing.active.value)) + ", not a path";
    } else {
        message += "\"ActiveRuntime\" holds no path";
    }
    throw ECommandFailure(ExitCode::NoSuchRuntime, message + "; name the runtime to keep");
}

}  // namespace

std::vector<GuardTarget> ChooseGuardTargets(const std::vector<RuntimeListing>& listings,
                                            const std::optional<std::string>& runtime, bool force) {
    std::vector<GuardTarget> targets;
    if (runtime) {
        // Resolution only: the guard has its own word for an entry that is not usable.
        for (const PlannedWrite& write : PlanSet(listings, *runtime, true)) targets.push_back(TargetOf(write.view, *write.entry, force));
        return targets;
    }
    // Listings are taken in order, so the first view with no active entry throws and no partial
    // list is returned.
    for (const RuntimeListing& listing : listings) targets.push_back(TargetOf(listing.view, ActiveOne(listing), force));
    return targets;
}
