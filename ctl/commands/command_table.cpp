#include "ctl/commands/command_table.hpp"

#include "ctl/commands/commands.hpp"

std::vector<CommandSpec> TolvanectlCommands() {
    return {ListCommand(), SetCommand(), StatusCommand(), DoctorCommand(), GuardCommand(), LayersCommand(), RunCommand(),
            GamesCommand()};
}
