#pragma once
// Becoming another program, as a launcher does on Linux: execv in place of this process, so the
// program gets this process's environment, folder, descriptors, terminal and signals, and its
// exit status is the one whoever started this process sees.

#include <optional>
#include <string>
#include <vector>

// The file execvp would run for `program`: a name holding "/" as it stands, else the first
// executable file of that name in the folders of PATH (or "/bin:/usr/bin" without PATH);
// nullopt when there is none.
std::optional<std::string> FindProgram(const std::string& program);

// "setuid", "setgid" or "" for the file's mode bits. Such a program runs in the kernel's secure
// execution mode, in which the OpenXR loader reads no XDG or OpenXR variable.
std::string SetIdBit(const std::string& path);

// True when this process runs with an effective user or group that is not its real one: the
// program it becomes keeps that, and runs in secure execution mode too.
bool RunsSetId();

// Sets the variable in this process's environment, for the program it becomes. Raises
// Exception with the system's text when the system refuses.
void SetProcessVariable(const std::string& name, const std::string& value);

// Replaces this process with `path`, given `arguments` (argument 0 first). Returns only by
// raising Exception "Failed to start \"<path>\": <the system's text>".
[[noreturn]] void ExecProgram(const std::string& path, const std::vector<std::string>& arguments);
