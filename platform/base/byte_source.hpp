#pragma once
// A file's bytes read where a reader of its format asks for them, so that a binary reader takes
// the few ranges its format needs and not the file: a library may be a gigabyte, or a link to a
// file whose size says nothing about what reading it gives (/proc/self/pagemap).
//
//     BytesInMemory source(bytes);
//     const std::string header = source.Read(0, 64);  // fewer bytes when the source is shorter

#include <cstdint>
#include <string>
#include <string_view>

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The size the file reported when it was opened; a reader checks its ranges against it.
    virtual uint64_t Size() const = 0;
    // The bytes of [offset, offset + size) that lie within Size(), fewer when the file has
    // shrunk meanwhile. May raise an Exception (a failed read, or the reads passing the bound
    // the source was opened with).
    virtual std::string Read(uint64_t offset, uint64_t size) = 0;
};

// Bytes already in memory, for the fuzzers and the tests; never raises.
class BytesInMemory : public ByteSource {
public:
    explicit BytesInMemory(std::string_view bytes) : bytes(bytes) {}
    uint64_t Size() const override { return bytes.size(); }
    std::string Read(uint64_t offset, uint64_t size) override {
        if (offset >= bytes.size()) return "";
        return std::string(bytes.substr(offset, size));
    }

private:
    std::string_view bytes;
};
