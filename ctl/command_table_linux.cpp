/*
 * Builds the Linux command table, where run comes before layers, and two helpers for command rows.
 * RefuseArch rejects --arch. ReportOptions gives the option rows of a report command.
 */
#include "ctl/command_table_win.hpp"
#include "ctl/journal_commands.hpp"
#include "ctl/write_commands.hpp"
#include "ctl/games_command.hpp"
#include "ctl/output_width.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/base/errors.hpp"

std::vector<CommandSpec> TolvanectlCommands() {
    return {ListCommand(), SetCommand(), StatusCommand(), DoctorCommand(), GuardCommand(), RunCommand(), LayersCommand(), GamesCommand(),
            FixCommand(), UnsetCommand(), RegisterCommand(), ForgetCommand(), HistoryCommand(), UndoCommand()};
}

// Throws EUsageError, and so exit code 2, whenever --arch was given at all, whatever its value.
void RefuseArch(const ParsedOptions& parsed) {
    if (parsed.Has(archRefusedOption.name))
        throw EUsageError("--arch means nothing on Linux: applications of every architecture read the same active "
                          "files, and set writes both active_runtime.json and its architecture's name");
}

// form only picks the wording of the --json help: "the text" names text output, and any other
// value names the table.
std::vector<CommandOption> ReportOptions(std::string_view form) {
    return {
        {archRefusedOption, "means nothing on Linux, and is refused"},
        {{"--json", ""}, form == "the text" ? "one JSON document (schema 1) instead of the text"
                                            : "one JSON document (schema 1) instead of the table"},
        {wideOption, wideHelp},
    };
}
