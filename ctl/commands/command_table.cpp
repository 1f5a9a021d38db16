/*
 * Builds the command table from the per-command functions, written once for both systems. This
 * order is the order of the program's --help and of the manual page.
 */
#include "ctl/commands/command_table.hpp"

#include "ctl/commands/commands.hpp"
#include "ctl/commands/journal_commands.hpp"
#include "ctl/commands/write_commands.hpp"

std::vector<CommandSpec> TolvanectlCommands() {
    return {ListCommand(),  SetCommand(),   StatusCommand(),   DoctorCommand(),   GuardCommand(),
            LayersCommand(), RunCommand(),  GamesCommand(),    FixCommand(),      UnsetCommand(),
            RegisterCommand(), ForgetCommand(), HistoryCommand(), UndoCommand()};
}
