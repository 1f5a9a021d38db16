/*
 * Builds the register command, which records a hand-built runtime's manifest in each place that
 * RegistrationWrites plans for it. The manifest is read first and must read as usable, or lack
 * only its library, unless --force is given. Each planned place that already holds the intended
 * state is reported and left out. The remaining writes go to ApplyChange as one journaled change.
 */
#include "catalogue/journal/journal_session.hpp"
#include "catalogue/journal/place_state.hpp"
#include "catalogue/runtimes/manifest_reader.hpp"
#include "ctl/cli/command_failure.hpp"
#include "ctl/commands/write_commands.hpp"
#include "ctl/system/write_targets.hpp"

CommandSpec RegisterCommand() {
    CommandSpec command;
    command.name = "register";
    command.operand = "<manifest>";
    command.minOperands = 1;
    command.maxOperands = 1;
    command.summary = "list a runtime built by hand under AvailableRuntimes";
    command.description =
        "Adds the manifest's full path under AvailableRuntimes with the DWORD 0 that\n"
        "installers write, so that list and set offer it (Windows; needs an elevated\n"
        "prompt). The manifest must read as a runtime manifest. Linux keeps no such\n"
        "list: there set takes any manifest path. Recorded in the journal first.";
    command.options = RegistrationOptions();
    command.options.push_back({{"--force", ""}, "register it even when the manifest does not read"});
    command.exitCodes = {General(ExitCode::Done), General(ExitCode::SystemFailure), General(ExitCode::Usage),
                         General(ExitCode::AccessDenied),
                         {ExitCode::NotUsable, "the manifest does not read as a runtime manifest, and no --force"}};
    command.run = [](const ParsedOptions& parsed, TextSink& out) {
        const std::string& manifest = parsed.operands.front();
        const std::vector<std::pair<std::string, PlaceWrite>> planned = RegistrationWrites(manifest, parsed);
        const ManifestReading reading = ReadRuntimeManifest(manifest);
        // LibraryMissing still registers, because the manifest itself reads and only its library
        // is absent. Any other state needs --force. An empty errorMessage is reported as "no such
        // file".
        if (reading.state != ManifestState::Usable && reading.state != ManifestState::LibraryMissing && !parsed.Has("--force"))
            throw ECommandFailure(ExitCode::NotUsable,
                                  "\"" + manifest + "\" does not read as a runtime manifest" +
                                      (reading.errorMessage.empty() ? std::string(": no such file") : ": " + reading.errorMessage) +
                                      "; --force registers it all the same");
        std::vector<PlaceWrite> writes;
        std::string text;
        for (const auto& [label, write] : planned) {
            // Comparing the place's current state with write.after turns a repeated registration
            // into a reported no-op instead of a journaled write.
            if (ReadPlaceState(write.place) == write.after) {
                text += label + ": " + manifest + " is registered already\n";
                continue;
            }
            writes.push_back(write);
            text += label + ": registered " + manifest + " (" + reading.name + ")\n";
        }
        // ApplyChange is reached even when every place was registered already and writes is empty.
        ApplyChange(writes);
        out.Write(text);
        return ExitCode::Done;
    };
    return command;
}
