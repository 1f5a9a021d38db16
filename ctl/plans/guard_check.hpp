#pragma once
// What a fresh reading of one view says of the runtime the guard keeps there.

#include <string>

#include "catalogue/runtimes/listing.hpp"
#include "ctl/plans/guard_targets.hpp"

enum class GuardFinding {
    Holds,      // "ActiveRuntime" still names the target, which is still usable
    TakenBack,  // it names something else, or nothing: the guard writes the target back
    Gone,       // the target is no longer registered, or no longer usable: nothing may be written
};

struct GuardVerdict {
    GuardFinding finding = GuardFinding::Holds;
    std::string reason;  // for Gone: one line saying what happened and that the guard stops
};

// The listing's entry whose manifest path, lower-cased, equals the target's (the first in
// registry order) must be there and usable, and the loader must load it unless the target was
// chosen with --force, else Gone. Then Holds when the listing marks it
// active (REG_SZ or REG_EXPAND_SZ, both trimmed and lower-cased, compared byte for byte, as
// list marks the active entry), else TakenBack.
// CheckView(x64, {Bits64, "C:\\o.json", "Oculus"}) is TakenBack once another program wrote
// "C:\\s.json", and Gone once C:\o.json was deleted.
GuardVerdict CheckView(const RuntimeListing& listing, const GuardTarget& target);
