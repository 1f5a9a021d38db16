#pragma once
// The lines `tolvanectl guard` prints, one per event, each starting with the local time and,
// where it concerns one view, the view:
//     2024-06-22 10:00:00  x64  guarding Oculus (C:\Oculus\oculus.json) until Ctrl+C
//     2024-06-22 10:04:31  x64  found "C:\Steam\steamxr.json", restored "C:\Oculus\oculus.json"
//     2024-06-22 11:00:00  stopped by Ctrl+C

#include <string>
#include <string_view>

#include "catalogue/runtimes/registration.hpp"
#include "ctl/plans/fight_limit.hpp"
#include "ctl/plans/guard_targets.hpp"
#include "platform/base/calendar_time.hpp"

// What "ActiveRuntime" held when the guard looked: a string value's text in quotes, "nothing"
// when there is no value, "no key" when the key is gone, otherwise its type and data as list
// shows them ("REG_DWORD 1").
std::string FoundText(const ActiveRuntimeSetting& setting);

// The line for a view the guard starts keeping.
std::string GuardingLine(const CalendarTime& time, const GuardTarget& target);

// The line for a take-back that the guard undid; `found` as FoundText gives it.
std::string RestoredLine(const CalendarTime& time, const GuardTarget& target, std::string_view found);

// The line for a view that --once found as it should be.
std::string HoldsLine(const CalendarTime& time, const GuardTarget& target);

// The last line when the console asked the guard to end; `reason` is what asked ("Ctrl+C").
std::string StoppedLine(const CalendarTime& time, std::string_view reason);

// The error that ends a lost fight: which value keeps coming back, where, and how often.
std::string LostFightMessage(const GuardTarget& target, const LostFight& lost);
