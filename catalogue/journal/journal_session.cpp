/*
 * KeepJournal stores the command line in a function-local static, and RecordChange appends a
 * change to the user's journal only once that is set. ApplyChange runs the steps in the order the
 * journal needs: it checks every place, records the states before, writes in order, then confirms.
 */
#include "catalogue/journal/journal_session.hpp"

#include "catalogue/journal/journal.hpp"
#include "catalogue/journal/journal_folder.hpp"
#include "catalogue/journal/place_state.hpp"

namespace {

// The one fact a process fixes at its start; the writers below it read it instead of every
// caller handing it down.
std::optional<std::string>& CommandLine() {
    static std::optional<std::string> commandLine;
    return commandLine;
}

}  // namespace

void KeepJournal(std::string commandLine) { CommandLine() = std::move(commandLine); }

void RecordedChange::Done() {
    if (recorded) ConfirmChange(UserJournalFiles(), change.number);
}

RecordedChange RecordChange(const std::vector<PlaceWrite>& writes, std::optional<uint64_t> undoes) {
    Change change;
    change.undoes = undoes;
    // States before are read even when nothing is recorded, so ApplyChange still returns them.
    for (const PlaceWrite& write : writes) change.writes.push_back({write.place, ReadPlaceState(write.place), write.after});
    if (!CommandLine()) return RecordedChange(std::move(change), false);
    change.command = *CommandLine();
    AppendChange(UserJournalFiles(), change);
    return RecordedChange(std::move(change), true);
}

Change ApplyChange(const std::vector<PlaceWrite>& writes, std::optional<uint64_t> undoes) {
    for (const PlaceWrite& write : writes) CheckPlaceWritable(write.place);
    RecordedChange recorded = RecordChange(writes, undoes);
    for (const PlaceWrite& write : writes) WritePlaceState(write.place, write.after);
    recorded.Done();
    return recorded.Recorded();
}
