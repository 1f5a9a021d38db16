#pragma once
// The guard's work on the machine: each target's "ActiveRuntime" kept on its manifest.

#include <windows.h>

#include <vector>

#include "ctl/plans/guard_targets.hpp"
#include "platform/base/text_sink.hpp"

enum class GuardMode {
    Once,          // check every view, restore those taken back, and return
    UntilStopped,  // then wait for changes, restoring each take-back, until `stop` is signalled
};

// First opens each target's HKLM\Software\Khronos\OpenXR\1 for writing, as set does and never
// creating it, so that missing rights end it (ERegistryException with the system's code 5)
// before anything is read, written or waited for. Then checks every view (CheckView) and writes
// those taken back all or nothing (WriteActiveRuntimes), one line each to `out`; UntilStopped
// first prints a line per view saying what it guards. Then, in UntilStopped, waits for a change
// in any view's key (RegNotifyChangeKeyValue, never reading in between), checks that view
// afresh and writes the target back when it was taken back, one line each, until `stop` (an
// event) is signalled. Raises ECommandFailure NotUsable when a target is Gone, before anything
// is written in that round; ECommandFailure GaveUp, without writing, on the sixth take-back in
// a view within a minute (FightLimit); and what reading and writing raise. Every key and event
// it opened is released when it returns or raises.
void GuardViews(const std::vector<GuardTarget>& targets, GuardMode mode, HANDLE stop, TextSink& out);
