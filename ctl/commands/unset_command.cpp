/*
 * Builds the unset command, which clears each place ChosenActivePlaces picks from the options by
 * writing a default PlaceState to it. Places that already read as Absent are reported and left
 * out. The rest are applied as one journaled change, and the report quotes what each of them held.
 */
#include "catalogue/journal/journal_session.hpp"
#include "catalogue/journal/place_state.hpp"
#include "ctl/commands/write_commands.hpp"
#include "ctl/system/write_targets.hpp"

CommandSpec UnsetCommand() {
    CommandSpec command;
    command.name = "unset";
    command.summary = "leave no runtime active";
    command.description =
        "Removes what makes a runtime active, so that applications find none: on\n"
        "Windows the value \"ActiveRuntime\" of the views (needs an elevated prompt); on\n"
        "Linux the user's active files (or, with --system, the system's), links or\n"
        "files. Recorded in the journal first: tolvanectl undo puts back exactly what\n"
        "was there, a file's bytes included.";
    command.options = ActivePlaceOptions();
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         General(ExitCode::AccessDenied)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        std::vector<PlaceWrite> writes;
        std::vector<std::string> labels;
        std::string text;
        for (const ActivePlace& active : ChosenActivePlaces(parsed)) {
            if (ReadPlaceState(active.place).kind == StateKind::Absent) {
                text += active.label + ": nothing to remove, no runtime is active there\n";
                continue;
            }
            // labels grows in step with writes, and the report below indexes labels by each
            // entry's position in made.writes.
            writes.push_back({active.place, PlaceState{}});
            labels.push_back(active.label);
        }
        const Change made = ApplyChange(writes);
        for (size_t i = 0; i < made.writes.size(); ++i)
            text += labels[i] + ": no runtime is active (removed " + StateText(made.writes[i].before) + ")\n";
        out.Write(text);
        return ExitCode::Done;
    };
    return command;
}
