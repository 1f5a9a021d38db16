#pragma once
// The few file operations the manifest reader needs, behind one interface: file_ops_win.cpp
// is the real one, file_ops_posix.cpp lets the same reader run and be tested on the host.
// Paths are UTF-8; a relative path is taken against the process's current directory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/byte_source.hpp"

// True only when `path` names an existing regular file on a disk: a directory, a device, a
// missing path, a link whose target is missing or no such file, and the empty path all give
// false. Links are followed. On Windows a path that NamesDevice (path_text.hpp) is refused
// before the system is asked, since asking opens the device: NUL, C:\dir\aux.json or COM7 are
// no files, whatever the system would say. On the host, only a regular file counts (no FIFO,
// no /dev/zero).
// FileExists("C:\\Windows\\notepad.exe") == true, FileExists("C:\\Windows") == false.
bool FileExists(const std::string& path);

// All bytes of the file, exactly as stored. The file is opened so that others may read it
// meanwhile but not write it, and the open fails while someone has it open for writing.
// Raises EFileOpenError "Unable to open file \"%s\": %s" with `path` and the system's text for
// the error, or with "the file is larger than 16 MiB" (the limit as given, in MiB when it is a
// whole number of them, else in bytes) when it holds more than `maxBytes`, which is then not
// read, or with "it is a device, not a file" for a device; an Exception "Unable to read file
// \"%s\": %s" when a read fails after the open.
std::string ReadFileBytes(const std::string& path, uint64_t maxBytes);

// The file opened as ReadFileBytes opens it, for reads of the ranges a binary reader asks for,
// whatever its size: its Read raises the Exception "Unable to read file \"%s\": reading it
// needs more than 16 MiB" (the bound as ReadFileBytes words it) once the reads together pass
// `maxBytes`, and the same text as ReadFileBytes when a read fails. Raises what ReadFileBytes
// raises when the file cannot be opened or is a device.
std::unique_ptr<ByteSource> OpenFileRanges(const std::string& path, uint64_t maxBytes);
