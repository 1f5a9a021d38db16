#pragma once
// The tolvanectl command line of every change the panel makes: the panel writes nothing
// itself, so what it did can be repeated from a console, word for word as its log line says.
//
//     const PanelCommand command = SetCommand("C:\\rt\\rt.json", ArchTarget::Both);
//     command.Line() == "tolvanectl set C:\\rt\\rt.json --arch both"; command.elevated == true

#include <optional>
#include <string>
#include <vector>

#include "platform/os/registry_view.hpp"

struct PanelCommand {
    std::vector<std::string> arguments;  // after the program
    bool elevated = false;               // it writes HKLM: it runs as the administrator

    // "tolvanectl " and the arguments, each quoted as the program's C runtime splits them.
    std::string Line() const;
};

enum class ArchTarget { X64, X86, Both };

// "x64", "x86", "both".
const char* ArchTargetName(ArchTarget target);
ArchTarget ArchTargetOf(RegistryView view);

// `force` for an entry the loader rejects, which the user confirmed.
PanelCommand SetCommand(const std::string& manifestPath, ArchTarget arch, bool force = false);
// HKCU's value is one for both views: `--user`, no elevation.
PanelCommand LayerSwitchCommand(const std::string& manifestPath, bool enable, RegistryView view, bool user);
// A finding about both views is fixed in both.
PanelCommand FixCommand(const std::string& findingId, std::optional<RegistryView> view);
PanelCommand UndoCommand();
