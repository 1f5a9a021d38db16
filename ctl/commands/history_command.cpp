/*
 * Shows the journal of changes for the history command, newest first, either as text or as one
 * JSON document. ReadJournal loads the user's journal files, and the command only reads them.
 * HistoryText prints each change's number, time, command line and marks, then every recorded write
 * with its before and after state. HistoryJson writes the journal path, the damage messages and
 * the changes, and leaves each change's members to WriteChangeMembers. DamageWarnings turns each
 * damaged line the reading reports into a warning line, and that warning leads the text form.
 */
#include <algorithm>

#include "catalogue/journal/change_json.hpp"
#include "catalogue/journal/journal_folder.hpp"
#include "catalogue/journal/undo_plan.hpp"
#include "ctl/commands/journal_commands.hpp"
#include "platform/json/writer.hpp"

namespace {

// Builds the bracketed notes that follow a change's heading line. A later change that names this
// one in undoes adds an "undone by" note only while IsUndone still reports this change as undone,
// and each such later change adds its own note. For example, change 4 taken back by change 7 gets
// "  (undone by 7)".
std::string Marks(const std::vector<Change>& changes, const Change& change) {
    std::string marks;
    for (const Change& later : changes)
        if (later.number > change.number && later.undoes == change.number && IsUndone(changes, change.number))
            marks += "  (undone by " + std::to_string(later.number) + ")";
    if (change.undoes) marks += "  (undoes " + std::to_string(*change.undoes) + ")";
    if (!change.confirmed)
        marks += "  (may not have happened: its process ended before it recorded that its writes were made)";
    return marks;
}

std::string HistoryText(const JournalReading& reading) {
    std::string text = DamageWarnings(reading);
    // An empty journal still returns any damage warnings ahead of the "no changes" line.
    if (reading.changes.empty()) return text + "no changes recorded in " + reading.path + "\n";
    // Walks the changes from the back, so the last one in the reading is printed first.
    for (auto change = reading.changes.rbegin(); change != reading.changes.rend(); ++change) {
        text += std::to_string(change->number) + "  " + change->time + "  " + change->command +
                Marks(reading.changes, *change) + "\n";
        // A change with no writes gets an explicit line rather than nothing under its heading.
        if (change->writes.empty()) text += "     nothing written\n";
        for (const RecordedWrite& write : change->writes) {
            text += "     " + PlaceName(write.place) + "\n";
            text += "       before  " + StateText(write.before) + "\n";
            text += "       after   " + StateText(write.after) + "\n";
        }
    }
    return text;
}

std::string HistoryJson(const JournalReading& reading) {
    JsonWriter json;
    // Schema 1 fixes the shape of the document: the journal path, the damage messages in reading
    // order, then the changes newest first.
    json.BeginObject().Key("schema").Integer(1).Key("journal").String(reading.path).Key("damage").BeginArray();
    for (const std::string& damage : reading.damage) json.String(damage);
    json.EndArray().Key("changes").BeginArray();
    for (auto change = reading.changes.rbegin(); change != reading.changes.rend(); ++change) {
        json.BeginObject();
        // The undone flag is worked out against the whole reading, because the undo that marks a
        // change is a separate, later entry.
        WriteChangeMembers(json, *change, IsUndone(reading.changes, change->number));
        json.EndObject();
    }
    json.EndArray().EndObject();
    return json.Text();
}

}  // namespace

std::string DamageWarnings(const JournalReading& reading) {
    std::string text;
    for (const std::string& damage : reading.damage) text += "warning: " + damage + "\n";
    return text;
}

CommandSpec HistoryCommand() {
    CommandSpec command;
    command.name = "history";
    command.summary = "the changes tolvanectl made, newest first; undo takes one back";
    command.description =
        "Lists the journal of changes, newest first: each change's number, its time\n"
        "(UTC), the command line that made it, and every value, file or link it wrote\n"
        "with what that held before and after. A change whose process ended between\n"
        "recording it and its writes says it may not have happened. The journal keeps\n"
        "the last 1,000 changes; a damaged line is named and passed over. Only reads.";
    command.options = {{{"--json", ""}, "one JSON document (schema 1) instead of the text"}};
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const JournalReading reading = ReadJournal(UserJournalFiles());
        out.Write(parsed.Has("--json") ? HistoryJson(reading) : HistoryText(reading));
        return ExitCode::Done;
    };
    return command;
}
