// tolvanectl's process entry on Linux: the arguments (UTF-8 as the system passes them), the
// standard streams, the exit code. It never waits for input.

#include <csignal>
#include <string>
#include <vector>

#include "catalogue/journal/journal_session.hpp"
#include "ctl/cli/dispatch.hpp"
#include "ctl/commands/command_table.hpp"
#include "ctl/commands/journal_commands.hpp"
#include "platform/os/standard_stream_linux.hpp"

int main(int argc, char** argv) {
    // A reader that goes away (tolvanectl list | head) ends the write with EPIPE, reported, not
    // the process with a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    StandardStream out = StandardStream::Output();
    StandardStream err = StandardStream::Error();
    // Every change a command makes is recorded first, so that history shows it and undo takes it back.
    KeepJournal(JournalCommandLine(arguments));
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    return static_cast<int>(RunCommandLine(commands, arguments, out, err));
}
