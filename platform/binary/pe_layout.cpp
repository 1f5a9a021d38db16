/*
 * Parses a PE image's DOS, COFF and optional headers, its section table and its data directories,
 * checking each offset against the bytes before reading it. PeBytes supplies bounds-checked
 * little-endian reads over memory or a ByteSource. For a ByteSource it reads 4096-byte pages on
 * first use and caches them for later reads through the same object. ReadPeLayout returns either a
 * filled layout or one carrying only a problem text. FileOffsetOf then turns addresses found in
 * the directories into file offsets for the table readers.
 */
#include "platform/binary/pe_layout.hpp"

#include <algorithm>

namespace {

constexpr uint16_t pe32Magic = 0x10B;
constexpr uint16_t pe32PlusMagic = 0x20B;
// The COFF Characteristics bit that marks the image as a DLL.
constexpr uint16_t fileIsDll = 0x2000;
constexpr size_t coffHeaderSize = 20;
constexpr size_t sectionHeaderSize = 40;
constexpr size_t directoryEntrySize = 8;
// The format defines sixteen; a larger count in a header describes nothing more.
constexpr uint32_t maxDirectories = 16;
constexpr uint64_t pageSize = 4096;
// Caps how far Terminated scans for a null byte.
constexpr uint64_t maxTextBytes = 1u << 16;

PeLayout Problem(const char* text) {
    PeLayout layout;
    layout.problem = text;
    return layout;
}

}  // namespace

// Each page is read once and kept for the object's life; e.g. offset 5000 lies in page 1, read
// from 4096, at 904 within it.
unsigned char PeBytes::At(uint64_t offset) const {
    if (source == nullptr) return static_cast<unsigned char>(bytes[offset]);
    const uint64_t page = offset / pageSize;
    auto found = pages.find(page);
    if (found == pages.end()) found = pages.emplace(page, source->Read(page * pageSize, pageSize)).first;
    // A file that shrank since it was opened reads as zeros past its new end.
    const uint64_t within = offset % pageSize;
    return within < found->second.size() ? static_cast<unsigned char>(found->second[within]) : 0;
}

std::optional<uint64_t> PeBytes::Field(uint64_t offset, size_t count) const {
    if (!Holds(offset, count)) return std::nullopt;
    uint64_t value = 0;
    // Little-endian: built from the last byte down, so the bytes 34 12 give 0x1234.
    for (size_t i = count; i-- > 0;) value = (value << 8) | At(offset + i);
    return value;
}

std::optional<uint32_t> PeBytes::U16(uint64_t offset) const {
    const std::optional<uint64_t> value = Field(offset, 2);
    return value ? std::optional<uint32_t>(static_cast<uint32_t>(*value)) : std::nullopt;
}

std::optional<uint32_t> PeBytes::U32(uint64_t offset) const {
    const std::optional<uint64_t> value = Field(offset, 4);
    return value ? std::optional<uint32_t>(static_cast<uint32_t>(*value)) : std::nullopt;
}

std::optional<std::string> PeBytes::Terminated(uint64_t offset) const {
    std::string text;
    // Stops at the end of the bytes or at the cap, so a name with no null costs a bounded number
    // of reads.
    for (uint64_t at = offset; at < size && text.size() <= maxTextBytes; ++at) {
        const unsigned char byte = At(at);
        if (byte == 0) return text;
        text.push_back(static_cast<char>(byte));
    }
    return std::nullopt;
}

std::optional<std::string> PeBytes::Range(uint64_t offset, uint64_t count) const {
    if (!Holds(offset, count)) return std::nullopt;
    // Bytes in memory are copied in one step; a source is read byte by byte through the page
    // cache.
    if (source == nullptr) return std::string(bytes.substr(offset, count));
    std::string range;
    range.reserve(count);
    for (uint64_t at = offset; at < offset + count; ++at) range.push_back(static_cast<char>(At(at)));
    return range;
}

std::optional<uint64_t> PeLayout::FileOffsetOf(uint64_t rva) const {
    // The headers are mapped as they lie in the file, so an address inside them is its own offset.
    if (rva < headersSize) return rva;
    for (const PeSection& section : sections) {
        // E.g. a section at 0x1000 with virtual size 0x800 and raw size 0x600 at file offset
        // 0x400: RVA 0x1200 gives 0x600; RVA 0x1700 lies past the raw data and gives nullopt.
        const uint64_t extent = std::max(section.virtualSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < extent) {
            const uint64_t within = rva - section.virtualAddress;
            if (within >= section.rawSize) return std::nullopt;  // zero-filled, not in the file
            return static_cast<uint64_t>(section.rawOffset) + within;
        }
    }
    return std::nullopt;
}

PeLayout ReadPeLayout(const PeBytes& bytes) {
    if (bytes.Range(0, 2) != "MZ") return Problem("no MZ signature");
    // Offset 0x3C of the DOS header holds the file offset of the PE signature.
    const std::optional<uint32_t> peOffset = bytes.U32(0x3C);
    // Checking the signature and the whole COFF header together lets the dereferences below assume
    // those fields exist.
    if (!peOffset || !bytes.Holds(*peOffset, 4 + coffHeaderSize) || bytes.Range(*peOffset, 4) != std::string("PE\0\0", 4))
        return Problem("no PE signature");

    const uint64_t coff = *peOffset + 4ull;
    PeLayout layout;
    layout.machine = static_cast<uint16_t>(*bytes.U16(coff));
    const uint32_t sectionCount = *bytes.U16(coff + 2);
    const uint32_t optionalSize = *bytes.U16(coff + 16);
    layout.isDll = (*bytes.U16(coff + 18) & fileIsDll) != 0;

    const uint64_t optional = coff + coffHeaderSize;
    const std::optional<uint32_t> magic = bytes.U16(optional);
    // Requiring the whole declared optional header in the bytes covers the fixed-offset reads from
    // it below.
    if (!magic || !bytes.Holds(optional, optionalSize)) return Problem("the optional header is cut short");
    if (*magic != pe32Magic && *magic != pe32PlusMagic) return Problem("the optional header has an unknown format");
    const bool plus = layout.plus = *magic == pe32PlusMagic;
    // PE32+ widens several fields to 8 bytes, which moves the directory count from 92 to 108 bytes
    // in.
    const uint64_t directoryCountAt = optional + (plus ? 108 : 92);
    const uint64_t optionalEnd = optional + optionalSize;
    // Since headersSize, subsystem and image base all lie before the count, this check also keeps
    // them inside the header.
    if (directoryCountAt + 4 > optionalEnd) return Problem("the optional header is cut short");
    layout.headersSize = *bytes.U32(optional + 60);
    layout.subsystem = static_cast<uint16_t>(*bytes.U16(optional + 68));
    layout.imageBase = plus ? *bytes.Field(optional + 24, 8) : *bytes.U32(optional + 28);

    const uint64_t sectionTable = optionalEnd;
    // The count times 40 is taken in 64 bits, so even 65,535 sections cannot overflow it.
    if (!bytes.Holds(sectionTable, uint64_t{sectionCount} * sectionHeaderSize)) return Problem("the section table is cut short");
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = sectionTable + uint64_t{i} * sectionHeaderSize;
        // In PeSection order: virtual address at +12, virtual size at +8, raw offset at +20, raw
        // size at +16.
        layout.sections.push_back({*bytes.U32(at + 12), *bytes.U32(at + 8), *bytes.U32(at + 20), *bytes.U32(at + 16)});
    }

    // Only the entries that both the declared count and the optional header's size cover.
    const uint64_t directories = directoryCountAt + 4;
    // E.g. a 240-byte PE32+ optional header leaves (240 - 112) / 8 = 16 entries.
    const uint64_t held = (optionalEnd - directories) / directoryEntrySize;
    const uint64_t count = std::min<uint64_t>({*bytes.U32(directoryCountAt), held, maxDirectories});
    for (uint64_t i = 0; i < count; ++i) {
        layout.directoryRvas.push_back(*bytes.U32(directories + i * directoryEntrySize));
        layout.directorySizes.push_back(*bytes.U32(directories + i * directoryEntrySize + 4));
    }
    return layout;
}
