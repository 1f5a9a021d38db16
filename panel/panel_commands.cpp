/*
 * Builds the tolvanectl argument list for each change the panel makes, and marks which run
 * elevated. Every command that carries --arch writes HKLM and is elevated; a layer switch with
 * --user runs as the user.
 */
#include "panel/panel_commands.hpp"

#include "platform/base/windows_command_line.hpp"

std::string PanelCommand::Line() const {
    std::string line = "tolvanectl";
    // Each argument goes through the same QuoteWindowsArgument as StartCommand, so the logged line
    // matches the command that runs.
    for (const std::string& argument : arguments) line += " " + QuoteWindowsArgument(argument);
    return line;
}

const char* ArchTargetName(ArchTarget target) {
    switch (target) {
    case ArchTarget::X64: return "x64";
    case ArchTarget::X86: return "x86";
    case ArchTarget::Both: return "both";
    }
    return "both";
}

// Every view but Bits32 maps to x64, Machine included.
ArchTarget ArchTargetOf(RegistryView view) { return view == RegistryView::Bits32 ? ArchTarget::X86 : ArchTarget::X64; }

PanelCommand SetCommand(const std::string& manifestPath, ArchTarget arch, bool force) {
    PanelCommand command{{"set", manifestPath, "--arch", ArchTargetName(arch)}, true};
    if (force) command.arguments.push_back("--force");
    return command;
}

PanelCommand LayerSwitchCommand(const std::string& manifestPath, bool enable, RegistryView view, bool user) {
    if (user) return {{"layers", enable ? "enable" : "disable", manifestPath, "--user"}, false};
    return {{"layers", enable ? "enable" : "disable", manifestPath, "--arch", ArchTargetName(ArchTargetOf(view))}, true};
}

PanelCommand FixCommand(const std::string& findingId, std::optional<RegistryView> view) {
    // With no view the finding is fixed in both: FixCommand("id", std::nullopt) passes "--arch
    // both".
    return {{"fix", findingId, "--arch", ArchTargetName(view ? ArchTargetOf(*view) : ArchTarget::Both)}, true};
}

PanelCommand UndoCommand() { return {{"undo"}, true}; }
