#pragma once
// Files that must survive a crash and that nobody else may redirect: the program's own records.
// Only a regular file is read or written; a symbolic link, a junction, a folder or a device
// under the name is refused, never followed. Every error raises Exception with the path and the
// system's reason, never EFileWriteError: a record that cannot be kept is a failure of its own,
// whoever owns the folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The bytes of the regular file at `path`; nullopt when nothing has that name. Raises
// "Unable to read \"<path>\": it is not a regular file (a link, a folder or a device)" and
// "...: the file is larger than <maxBytes>" (which is then not read).
std::optional<std::string> ReadPlainFile(const std::string& path, uint64_t maxBytes);

// Appends `bytes` to the regular file at `path`, made when missing, and returns once the system
// says they are on the disk. Raises "Unable to write \"<path>\": <reason>".
void AppendDurably(const std::string& path, std::string_view bytes);

// Replaces the file at `path` with one that holds `bytes`: written beside it, on the disk, then
// renamed over it, so that a reader finds the old file or the new one, never a part.
void ReplaceDurably(const std::string& path, std::string_view bytes);

// Makes `folder` and its missing parents. Raises "Unable to create the folder \"<path>\": ..."
// also when `folder` is there but is no folder, or is a link to one.
void MakePlainFolders(const std::string& folder);
