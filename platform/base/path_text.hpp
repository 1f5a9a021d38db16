#pragma once
// Splitting a Windows path as text. A backslash, a slash and the colon of a drive or a stream
// all end a folder; nothing is asked of the file system.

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
