#pragma once
// What OpenFileRanges does alike on both systems: reads clipped to the size the file reported,
// counted against the bound it was opened with. The system's side reads the bytes (ReadAt).

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/base/byte_source.hpp"
#include "platform/os/file_errors.hpp"

class BoundedFileRanges : public ByteSource {
public:
    BoundedFileRanges(const std::string& path, uint64_t maxBytes) : path(path), maxBytes(maxBytes) {}

    uint64_t Size() const override { return size; }

    std::string Read(uint64_t offset, uint64_t count) final {
        if (offset >= size) return "";
        count = std::min(count, size - offset);
        if (count > maxBytes - used) RaiseReadBoundPassed(path, maxBytes);
        used += count;
        std::string bytes(static_cast<size_t>(count), '\0');
        bytes.resize(ReadAt(offset, bytes.data(), bytes.size()));
        return bytes;
    }

protected:
    // Up to `count` bytes at `offset` into `into`, fewer when the file has shrunk since it was
    // opened; raises the read error ReadFileBytes raises.
    virtual size_t ReadAt(uint64_t offset, char* into, size_t count) = 0;

    const std::string path;
    uint64_t size = 0;  // set by the system's side when it opens the file

private:
    const uint64_t maxBytes;
    uint64_t used = 0;
};
