#pragma once
// Starting one program in place of this one, as a launcher does: the program gets this
// process's environment, working folder, standard handles and console, and this process waits
// for it and ends with its exit code.
//
//     const std::string path = FindProgram("game.exe").value();
//     return RunProgram(path, WindowsCommandLine(arguments), ConsoleUse::Share);

#include <windows.h>

#include <optional>
#include <string>

// The file the system would start for `program` as typed: a path as it stands, else the
// search path of SearchPathW, ".exe" added to a name without an extension; nullopt when there
// is no such file.
std::optional<std::string> FindProgram(const std::string& program);

// True when this process is the only one attached to its console: the console was made for it
// (a shortcut, a game launcher), and no one would see it once this process waits.
bool OwnsConsoleAlone();

enum class ConsoleUse {
    Share,    // the program shares this process's console, if it has one
    Release,  // this process lets its console go first, so that the console's window closes
};

// Starts `path` with `commandLine` and waits for it. While it waits, this process ignores
// Ctrl+C and Ctrl+Break, which the console delivers to the program too: the program decides
// what they do. With ConsoleUse::Release, standard handles that are the console's are not
// handed on. Returns the program's exit code; raises Exception with the system's text when
// the program cannot be started.
DWORD RunProgram(const std::string& path, const std::string& commandLine, ConsoleUse console);
