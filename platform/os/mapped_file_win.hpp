#pragma once
// A file's bytes mapped read-only into memory, for reading a few headers of a file that may be
// gigabytes large: only the pages looked at are read from the disk.

#include <string>
#include <string_view>

#include "platform/os/unique_handle_win.hpp"

class MappedFile {
public:
    // Maps the whole file; an empty file maps to no bytes. Raises EFileOpenError "Unable to
    // open file \"%s\": %s" with the system's text when it cannot be opened or mapped.
    explicit MappedFile(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Bytes() const { return bytes; }

private:
    UniqueHandle mapping;
    std::string_view bytes;
};
