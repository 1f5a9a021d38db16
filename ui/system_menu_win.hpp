#pragma once
// The product information in the window's system menu.

#include <windows.h>

// The one command identifier of the three information entries.
inline constexpr UINT AboutCommandId = 1025;

// Appends a separator and the version, copyright and web address entries below the standard
// ones. A failure leaves an entry out, unnoticed.
void AddInformationEntries(HWND window);

// True for the information entries' command. The whole value counts: masking off the low four
// bits, which Windows keeps for its own commands, would turn 1025 into 1024.
inline bool IsInformationCommand(WPARAM command) { return command == AboutCommandId; }

// Opens the product's web address with the handler registered for its scheme (the default
// browser). The outcome is the shell's to report.
void OpenWebAddress();
