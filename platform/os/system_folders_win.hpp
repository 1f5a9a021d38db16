#pragma once
// The system's own folders, as the system names them.

#include <string>

// "C:\\Windows".
std::string WindowsFolder();
// Where 64-bit programs find the system's DLLs: "C:\\Windows\\System32".
std::string SystemFolder();
// Where 32-bit programs find them: "C:\\Windows\\SysWOW64"; empty on a system without WOW64.
std::string SystemWow64Folder();
