#include "ctl/system/guard_loop_win.hpp"

#include "catalogue/runtimes/activation.hpp"
#include "catalogue/loader/registry_keys.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/plans/fight_limit.hpp"
#include "ctl/plans/guard_check.hpp"
#include "ctl/reports/guard_text.hpp"
#include "ctl/system/views.hpp"
#include "platform/base/errors.hpp"
#include "platform/os/local_time_win.hpp"
#include "platform/os/registry_watch_win.hpp"
#include "platform/os/system_error_win.hpp"

namespace {

// The access set's write asks for: a guard that can open its keys can also write them.
constexpr REGSAM writeAccess = KEY_ALL_ACCESS;

struct GuardedView {
    const GuardTarget& target;
    RegistryWatch watch;
    FightLimit fight;
};

RuntimeListing ReadView(RegistryView view) { return std::move(ReadRuntimeViews({view}).front().listing); }

void RequireNotGone(const GuardVerdict& verdict) {
    if (verdict.finding == GuardFinding::Gone) throw ECommandFailure(ExitCode::NotUsable, verdict.reason);
}

// Every view is checked before any is written, so that a target that is gone leaves every
// view as it was, as set leaves them when one view cannot be written.
void FirstRound(std::vector<GuardedView>& views, GuardMode mode, TextSink& out) {
    std::vector<ActiveRuntimeWrite> writes;
    std::string lines;
    for (GuardedView& guarded : views) {
        // Armed before the reading, so that a change made while it reads is not missed. A key
        // deleted since it was opened took the registration with it, which the check says.
        (void)guarded.watch.Arm();
        const RuntimeListing listing = ReadView(guarded.target.view);
        const GuardVerdict verdict = CheckView(listing, guarded.target);
        RequireNotGone(verdict);
        const CalendarTime now = LocalTimeNow();
        if (mode == GuardMode::UntilStopped) lines += GuardingLine(now, guarded.target);
        if (verdict.finding == GuardFinding::TakenBack) {
            writes.push_back({guarded.target.view, guarded.target.manifestPath});
            lines += RestoredLine(now, guarded.target, FoundText(listing.active));
        } else if (mode == GuardMode::Once) {
            lines += HoldsLine(now, guarded.target);
        }
    }
    WriteActiveRuntimes(writes);
    out.Write(lines);
}

// One change in one view's key: the guard's own writes come back here too, and find it holding.
void AfterChange(GuardedView& guarded, TextSink& out) {
    const bool armed = guarded.watch.Arm();
    const RuntimeListing listing = ReadView(guarded.target.view);
    const GuardVerdict verdict = CheckView(listing, guarded.target);
    RequireNotGone(verdict);
    if (!armed) {
        // The key was deleted and made anew, the target registered again: the watch goes on with
        // the new key, looked at again once it is armed.
        guarded.watch = RegistryWatch(ActiveRuntimeKey, guarded.target.view, writeAccess);
        AfterChange(guarded, out);
        return;
    }
    if (verdict.finding == GuardFinding::Holds) return;
    const std::string found = FoundText(listing.active);
    if (const std::optional<LostFight> lost = guarded.fight.TakenBack(FightLimit::Clock::now(), found))
        throw ECommandFailure(ExitCode::GaveUp, LostFightMessage(guarded.target, *lost));
    WriteActiveRuntime(guarded.target.view, guarded.target.manifestPath);
    out.Write(RestoredLine(LocalTimeNow(), guarded.target, found));
}

}  // namespace

void GuardViews(const std::vector<GuardTarget>& targets, GuardMode mode, HANDLE stop, TextSink& out) {
    std::vector<GuardedView> views;
    views.reserve(targets.size());
    for (const GuardTarget& target : targets)
        views.push_back({target, RegistryWatch(ActiveRuntimeKey, target.view, writeAccess), FightLimit()});
    FirstRound(views, mode, out);
    if (mode == GuardMode::Once) return;

    for (;;) {
        std::vector<HANDLE> waits = {stop};
        for (const GuardedView& guarded : views) waits.push_back(guarded.watch.Changed());
        // The lowest index wins when several are signalled: a stop is never put off by changes.
        const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
        if (woken == WAIT_OBJECT_0) return;
        if (woken < WAIT_OBJECT_0 || woken >= WAIT_OBJECT_0 + waits.size())
            throw Exception("Cannot wait for a change of the registry: " + SystemErrorText(GetLastError()));
        AfterChange(views[woken - WAIT_OBJECT_0 - 1], out);
    }
}
