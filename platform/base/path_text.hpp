#pragma once
// Windows paths as text: splitting them, and telling the ones that name a device. A backslash,
// a slash and the colon of a drive or a stream all end a folder; nothing is asked of the file
// system.

#include <string>
#include <string_view>

// The path up to and including its last backslash, slash or colon; empty when it holds none:
// FolderOf("C:\\a\\m.json") == "C:\\a\\", FolderOf("C:m.json") == "C:", FolderOf("m") == "".
inline std::string FolderOf(std::string_view path) {
    const size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

// What follows the folder: FileNameOf("C:\\a\\m.json") == "m.json", FileNameOf("m") == "m".
inline std::string_view FileNameOf(std::string_view path) {
    const size_t last = path.find_last_of("\\/:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

// True when Windows takes `path` for a device rather than a file on a disk, without asking the
// system (which would open the device to answer):
// - a reserved DOS device name as the last component, in any letter case, with or without an
//   extension, trailing spaces before it ignored: CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to
//   LPT9, COM and LPT with a superscript digit from 1 to 3, CONIN$, CONOUT$. The folder does not
//   matter: NamesDevice("C:\\some\\dir\\aux.json") and NamesDevice("nul.dll") are true;
// - a path in the device namespaces (\\.\, \\?\, \??\) other than a drive or network
//   path: NamesDevice("\\\\.\\COM7") is true, NamesDevice("\\\\?\\C:\\m.json") false;
// - a network path to the pipe or mailslot share: NamesDevice("\\\\host\\pipe\\x") is true.
// Inside the namespaces the reserved names are file names like any other.
bool NamesDevice(std::string_view path);
