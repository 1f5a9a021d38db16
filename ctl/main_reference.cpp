// tolvanectl-reference KIND FILE: writes into FILE one of the texts made from tolvanectl's
// command table: man (tolvanectl.1), bash, zsh, fish or powershell. The Linux build runs it
// for the manual page and the completions it puts beside tolvanectl; the PowerShell completer
// is kept in res/windows/, where a test holds it against the Windows table. It ships in no
// release.

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "ctl/commands/command_table.hpp"
#include "ctl/cli/completion_scripts.hpp"
#include "ctl/cli/manual_page.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: tolvanectl-reference man|bash|zsh|fish|powershell FILE\n", stderr);
        return 2;
    }
    const std::string_view kind = argv[1];
    const std::vector<CommandSpec> commands = TolvanectlCommands();
    std::string text;
    if (kind == "man") {
        text = ManualPage(commands);
    } else if (kind == "bash") {
        text = BashCompletion(commands);
    } else if (kind == "zsh") {
        text = ZshCompletion(commands);
    } else if (kind == "fish") {
        text = FishCompletion(commands);
    } else if (kind == "powershell") {
        text = PowerShellCompletion(commands);
    } else {
        std::fprintf(stderr, "tolvanectl-reference: no text called '%s'\n", argv[1]);
        return 2;
    }
    // Binary, so that the file has the same bytes on both systems.
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
        std::fprintf(stderr, "tolvanectl-reference: cannot write '%s'\n", argv[2]);
        return 1;
    }
    return 0;
}
