/*
 * Builds the undo command, which takes back one journaled change by putting each place it wrote
 * back to its before state. ChosenChange picks the change from the operand, or takes the one
 * LastUndoable returns when there is no operand. Undo then refuses a change that is already
 * undone, and any plan conflicts, unless --force is given. A change that never happened is
 * recorded as an empty undo. Otherwise the plan is applied as a new journaled change that carries
 * the undone change's number.
 */
#include <algorithm>

#include "catalogue/journal/journal_folder.hpp"
#include "catalogue/journal/journal_session.hpp"
#include "catalogue/journal/place_state.hpp"
#include "catalogue/journal/undo_plan.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/commands/journal_commands.hpp"
#include "platform/base/text.hpp"

namespace {

// Accepts only 1 to 18 ASCII digits, so stoull never sees a sign, a space or a letter and cannot
// overflow: eighteen nines stay below the uint64_t maximum. "007" reads as 7, while "-1" or a
// 19-digit number is a usage error.
uint64_t ChangeNumber(const std::string& operand) {
    if (operand.empty() || operand.size() > 18 || !std::all_of(operand.begin(), operand.end(), IsAsciiDigit))
        throw EUsageError("\"" + operand + "\" is no change number; history shows them");
    return std::stoull(operand);
}

const Change& ChosenChange(const JournalReading& reading, const ParsedOptions& parsed) {
    if (parsed.operands.empty()) {
        // Without an operand, a null result from LastUndoable means no change is left to undo.
        if (const Change* last = LastUndoable(reading.changes)) return *last;
        throw ECommandFailure(ExitCode::NoSuchRuntime, "nothing to undo: every change in " + reading.path +
                                                           " is undone already, or there is none");
    }
    const uint64_t number = ChangeNumber(parsed.operands.front());
    // Searches the changes by number in a linear scan. A number the journal no longer holds fails
    // with the same exit code as having nothing to undo.
    for (const Change& change : reading.changes)
        if (change.number == number) return change;
    throw ECommandFailure(ExitCode::NoSuchRuntime, "the journal holds no change " + std::to_string(number) +
                                                       " (it keeps the last 1,000; history lists them)");
}

}  // namespace

CommandSpec UndoCommand() {
    CommandSpec command;
    command.name = "undo";
    command.operand = "[<n>]";
    command.maxOperands = 1;
    command.summary = "";  // history's line names it: the screen holds no more
    command.description =
        "Puts back what every place that change <n> wrote held before it (history\n"
        "numbers them; by default the newest change not undone yet): the same type and\n"
        "bytes, the same link or file, and nothing where there was nothing. When a place\n"
        "no longer holds what the change wrote, something else changed it since, and\n"
        "undo refuses and says what is there now, unless --force. Undoing an undo makes\n"
        "its change again. The undo is itself recorded.";
    command.options = {{{"--force", ""}, "restore every place even when something changed it since"}};
    command.exitCodes = {General(ExitCode::Done),
                         General(ExitCode::SystemFailure),
                         General(ExitCode::Usage),
                         {ExitCode::NoSuchRuntime, "no such change in the journal, or nothing to undo"},
                         General(ExitCode::AccessDenied),
                         {ExitCode::NotUsable, "refused: a place no longer holds what the change wrote, and no --force"}};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const JournalReading reading = ReadJournal(UserJournalFiles());
        const Change& change = ChosenChange(reading, parsed);
        const bool force = parsed.Has("--force");
        const std::string label = "change " + std::to_string(change.number) + " (" + change.command + ")";
        // IsUndone is asked over the whole reading; undoing an undone change again needs --force.
        if (IsUndone(reading.changes, change.number) && !force)
            throw ECommandFailure(ExitCode::NotUsable, label + " is undone already; --force undoes it again");
        // ReadPlaceState is passed in so that PlanUndo can read each place as it stands now. force
        // is handed on as well, and any conflicts it reports stop the undo below.
        const UndoPlan plan = PlanUndo(change, ReadPlaceState, force);
        if (!plan.conflicts.empty())
            throw ECommandFailure(ExitCode::NotUsable,
                                  label + " cannot be undone exactly: something changed what it wrote since; "
                                          "--force puts back what was there before it all the same",
                                  plan.conflicts);
        std::string text = DamageWarnings(reading);
        // A change whose process ended before its first write still gets an empty change recorded
        // under its number.
        if (plan.neverHappened) {
            ApplyChange({}, change.number);
            out.Write(text + "nothing to undo: " + label + " never happened (its process ended before its first write)\n");
            return ExitCode::Done;
        }
        const Change made = ApplyChange(plan.writes, change.number);
        text += "undid " + label + "\n";
        // The before and after states printed here come from the writes ApplyChange returns, not
        // from the plan.
        for (const RecordedWrite& write : made.writes)
            text += "  " + PlaceName(write.place) + ": " + StateText(write.before) + " -> " + StateText(write.after) + "\n";
        out.Write(text);
        return ExitCode::Done;
    };
    return command;
}
