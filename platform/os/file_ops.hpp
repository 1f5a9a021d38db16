#pragma once
// The few file operations the manifest reader needs, behind one interface: file_ops_win.cpp
// is the real one, file_ops_posix.cpp lets the same reader run and be tested on the host.
// Paths are UTF-8; a relative path is taken against the process's current directory.

#include <string>
#include <string_view>

// True only when `path` names an existing file: a directory, a missing path, a link whose
// target is missing or a directory, and the empty path all give false. Links are followed.
// FileExists("C:\\Windows\\notepad.exe") == true, FileExists("C:\\Windows") == false.
bool FileExists(const std::string& path);

// All bytes of the file, exactly as stored. The file is opened so that others may read it
// meanwhile but not write it, and the open fails while someone has it open for writing.
// Raises EFileOpenError "Unable to open file \"%s\": %s" with `path` and the system's text for
// the error; an Exception "Unable to read file \"%s\": %s" when a read fails after the open.
std::string ReadFileBytes(const std::string& path);
