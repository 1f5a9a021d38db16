#include "ctl/command_table_win.hpp"
#include "ctl/xdg_commands.hpp"
#include "platform/base/errors.hpp"

std::vector<CommandSpec> TolvanectlCommands() {
    return {ListCommand(), SetCommand(), StatusCommand(), DoctorCommand(), GuardCommand(), RunCommand(), LayersCommand()};
}

void RefuseArch(const ParsedOptions& parsed) {
    if (parsed.Has(archRefusedOption.name))
        throw EUsageError("--arch means nothing on Linux: applications of every architecture read the same active "
                          "files, and set writes both active_runtime.json and its architecture's name");
}
