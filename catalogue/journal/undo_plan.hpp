#pragma once
// What undoing a change takes: for each place it wrote, what is there now against what the
// change left there. Portable: the states now are handed in.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"

// Whether change `number` has been taken back: a later change says it undoes it, and that
// change was not itself undone.
bool IsUndone(const std::vector<Change>& changes, uint64_t number);

// The change `undo` takes when given no number: the newest that is neither undone nor an undo
// itself; nullptr when there is none.
const Change* LastUndoable(const std::vector<Change>& changes);

struct UndoPlan {
    std::vector<PlaceWrite> writes;      // back to each place's state before the change
    std::vector<std::string> conflicts;  // "<place> holds <now>, not <after> as change 7 left it"
    bool neverHappened = false;          // an unconfirmed change whose places all hold their before
};

// The writes that restore the states before `change`, place by place from its last write to its
// first. A place that holds what the change wrote is restored; one that holds something else is
// a conflict, except for a change never confirmed whose place still holds its state before
// (its process ended before that write). With `force`, every place is restored all the same.
UndoPlan PlanUndo(const Change& change, const std::function<PlaceState(const Place&)>& readNow, bool force);
