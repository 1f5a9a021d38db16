/*
 * Defines the forget command. ForgetWrites turns the one runtime operand into named place writes,
 * and ApplyChange makes them as one journal change. The report pairs each name with the value
 * removed and that value's earlier state.
 */
#include "catalogue/journal/journal_session.hpp"
#include "catalogue/journal/place_state.hpp"
#include "ctl/commands/write_commands.hpp"
#include "ctl/system/write_targets.hpp"

CommandSpec ForgetCommand() {
    CommandSpec command;
    command.name = "forget";
    command.operand = "<runtime>";
    command.minOperands = 1;
    command.maxOperands = 1;
    command.summary = "remove a runtime's AvailableRuntimes value";
    command.description =
        "Removes the value under AvailableRuntimes that registers the runtime (an index\n"
        "as list shows it, a registered manifest path, or a display name, as set takes\n"
        "it), leaving the manifest and its files as they are (Windows; needs an elevated\n"
        "prompt). With --arch both, the entry of the same display name in the x86 view\n"
        "goes too. Recorded in the journal first: tolvanectl undo registers it again.";
    command.options = RegistrationOptions();
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         General(ExitCode::NoSuchRuntime), General(ExitCode::AccessDenied)};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        // minOperands and maxOperands are both 1, and the operands are checked against them before
        // run, so front() always has an element.
        const std::vector<std::pair<std::string, PlaceWrite>> planned = ForgetWrites(parsed.operands.front(), parsed);
        std::vector<PlaceWrite> writes;
        // Only the writes go to ApplyChange. The names stay in planned for the report.
        for (const auto& entry : planned) writes.push_back(entry.second);
        const Change made = ApplyChange(writes);
        std::string text;
        // Reads made.writes[i] as the record of writes[i], matched by position.
        for (size_t i = 0; i < planned.size(); ++i)
            text += planned[i].first + ": forgot " + planned[i].second.place.value + " (it was " +
                    StateText(made.writes[i].before) + ")\n";
        out.Write(text);
        return ExitCode::Done;
    };
    return command;
}
