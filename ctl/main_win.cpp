// tolvanectl's process entry: the arguments as UTF-8, the standard streams, the exit code.
// It never opens a window or a dialog and never waits for input.

#include <windows.h>

#include <string>
#include <vector>

#include "catalogue/journal/journal_session.hpp"
#include "ctl/cli/dispatch.hpp"
#include "ctl/commands/command_table.hpp"
#include "ctl/commands/journal_commands.hpp"
#include "platform/os/standard_text_win.hpp"
#include "platform/os/wide_win.hpp"

int wmain(int argc, wchar_t** argv) {
    // A failure to load a library or to find a file must come back as an error to report, not
    // as a dialog of the system's that waits for someone to click it.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);

    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(Narrow(argv[i]));
    StandardText out = StandardText::Output();
    StandardText err = StandardText::Error();
    // Every change a command makes is recorded first, so that history shows it and undo takes it back.
    KeepJournal(JournalCommandLine(arguments));
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    return static_cast<int>(RunCommandLine(commands, arguments, out, err));
}
