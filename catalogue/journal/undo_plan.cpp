/*
 * Decides which changes are undone, and plans an undo from current states handed in through
 * readNow.
 */
#include "catalogue/journal/undo_plan.hpp"

// The check recurses: change 3 is undone if change 5 undoes it, but not if change 6 also undoes
// change 5. Only later numbers are followed, so the recursion ends.
bool IsUndone(const std::vector<Change>& changes, uint64_t number) {
    for (auto later = changes.rbegin(); later != changes.rend(); ++later)
        if (later->number > number && later->undoes == number && !IsUndone(changes, later->number)) return true;
    return false;
}

const Change* LastUndoable(const std::vector<Change>& changes) {
    for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        if (!change->undoes && !IsUndone(changes, change->number)) return &*change;
    return nullptr;
}

UndoPlan PlanUndo(const Change& change, const std::function<PlaceState(const Place&)>& readNow, bool force) {
    UndoPlan plan;
    bool allBefore = true;
    for (auto write = change.writes.rbegin(); write != change.writes.rend(); ++write) {
        const PlaceState now = readNow(write->place);
        if (now != write->before) allBefore = false;
        if (now == write->after) {
            plan.writes.push_back({write->place, write->before});
            continue;
        }
        if (!change.confirmed && now == write->before) continue;
        if (!force)
            plan.conflicts.push_back(PlaceName(write->place) + " holds " + StateText(now) + ", not " +
                                     StateText(write->after) + " as change " + std::to_string(change.number) +
                                     " left it");
        // Without force, the conflict is listed, yet the restoring write is still planned, so the
        // plan carries both.
        plan.writes.push_back({write->place, write->before});
    }
    plan.neverHappened = !change.confirmed && allBefore && !change.writes.empty();
    return plan;
}
