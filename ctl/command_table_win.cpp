/*
 * Builds the Windows command table from the Windows rows of each command plus the journal and
 * write commands. Layers comes before run here, and this order is the one --help lists.
 */
#include "ctl/command_table_win.hpp"
#include "ctl/journal_commands.hpp"
#include "ctl/write_commands.hpp"

#include "ctl/doctor_command_win.hpp"
#include "ctl/games_command.hpp"
#include "ctl/guard_command_win.hpp"
#include "ctl/layers_command_win.hpp"
#include "ctl/list_command_win.hpp"
#include "ctl/run_command_win.hpp"
#include "ctl/set_command_win.hpp"
#include "ctl/status_command_win.hpp"

std::vector<CommandSpec> TolvanectlCommands() {
    return {ListCommand(), SetCommand(), StatusCommand(), DoctorCommand(), GuardCommand(), LayersCommand(), RunCommand(), GamesCommand(),
            FixCommand(), UnsetCommand(), RegisterCommand(), ForgetCommand(), HistoryCommand(), UndoCommand()};
}
