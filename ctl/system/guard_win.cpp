/*
 * Runs the Windows guard either once with no stop event, or until the console asks it to stop. In
 * the second case it then prints the stop reason, or a generic one when none was given.
 */
#include "ctl/system/guard.hpp"

#include "ctl/reports/guard_text.hpp"
#include "ctl/system/guard_loop_win.hpp"
#include "platform/os/console_stop_win.hpp"
#include "platform/os/local_time_win.hpp"

void KeepActive(const std::vector<GuardTarget>& targets, bool once, const ParsedOptions&, TextSink& out) {
    if (once) {
        GuardViews(targets, GuardMode::Once, nullptr, out);
        return;
    }
    const ConsoleStop stop;
    GuardViews(targets, GuardMode::UntilStopped, stop.Requested(), out);
    out.Write(StoppedLine(LocalTimeNow(), stop.Reason().value_or("a request to stop")));
}
