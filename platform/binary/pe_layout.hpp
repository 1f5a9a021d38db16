#pragma once
// What every reader of a PE file's tables needs first: its headers, its sections, its data
// directories, and where an address relative to the image base lies in the file. Used by the
// export reader (pe_image.hpp) and the import reader (pe_imports.hpp); every offset is checked
// against the bytes, since a damaged or hostile file may point anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/byte_source.hpp"

// Little-endian fields at offsets that may lie anywhere, also outside the bytes: of bytes in
// memory, or of a file read a page at a time where the tables lie, so that a reader takes the
// pages its tables need and not the file. What the source raises passes through.
class PeBytes {
public:
    explicit PeBytes(std::string_view bytes) : bytes(bytes), size(bytes.size()) {}
    explicit PeBytes(ByteSource& source) : source(&source), size(source.Size()) {}

    bool Holds(uint64_t offset, uint64_t count) const { return offset <= size && count <= size - offset; }
    uint64_t Size() const { return size; }

    std::optional<uint64_t> Field(uint64_t offset, size_t count) const;
    std::optional<uint32_t> U16(uint64_t offset) const;
    std::optional<uint32_t> U32(uint64_t offset) const;

    // The text that starts at `offset` and ends before a null byte; nullopt when no null
    // follows within the bytes or within 64 KiB, longer than any name a table holds.
    std::optional<std::string> Terminated(uint64_t offset) const;
    // The `count` bytes at `offset`; nullopt when they are not all there.
    std::optional<std::string> Range(uint64_t offset, uint64_t count) const;

private:
    // The byte at `offset`, which the caller has checked lies within Size().
    unsigned char At(uint64_t offset) const;

    std::string_view bytes;
    ByteSource* source = nullptr;
    uint64_t size;
    mutable std::unordered_map<uint64_t, std::string> pages;
};

struct PeSection {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// The data directories by their index in the optional header.
inline constexpr size_t PeExportDirectory = 0;
inline constexpr size_t PeImportDirectory = 1;
inline constexpr size_t PeResourceDirectory = 2;
inline constexpr size_t PeDelayImportDirectory = 13;

struct PeLayout {
    std::string problem;  // why the bytes are no PE image; empty when they are one
    uint16_t machine = 0;
    bool isDll = false;
    bool plus = false;  // PE32+, the 64-bit format: addresses in the tables are 8 bytes wide
    uint16_t subsystem = 0;
    uint64_t imageBase = 0;
    uint32_t headersSize = 0;
    std::vector<PeSection> sections;
    std::vector<uint32_t> directoryRvas;  // as many as the header declares and holds; 0 for an empty one
    std::vector<uint32_t> directorySizes;  // their sizes

    // The directory's address, 0 when the image has no such directory.
    uint32_t DirectoryRva(size_t index) const { return index < directoryRvas.size() ? directoryRvas[index] : 0; }
    uint32_t DirectorySize(size_t index) const { return index < directorySizes.size() ? directorySizes[index] : 0; }

    // Where the loader would map `rva` from, in the file: inside the headers, or inside the raw
    // data of the section that covers it; nullopt for an address outside both (or in a
    // section's zero-filled tail).
    std::optional<uint64_t> FileOffsetOf(uint64_t rva) const;
};

// Reads the DOS stub's pointer, the PE signature, the COFF and optional headers and the section
// table. Anything outside the bytes or self-contradicting gives a `problem` ("no MZ signature",
// "no PE signature", "the optional header is cut short", "the optional header has an unknown
// format", "the section table is cut short") and nothing else.
PeLayout ReadPeLayout(const PeBytes& bytes);
inline PeLayout ReadPeLayout(std::string_view bytes) { return ReadPeLayout(PeBytes(bytes)); }
