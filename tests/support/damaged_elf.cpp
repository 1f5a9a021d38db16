/*
 * Damages a 64-bit little-endian ELF image in one way per ElfDamage case, reading the ELF header,
 * the program headers and the dynamic section at their fixed ELF64 offsets. ElfDamageCases pairs
 * each case with a label and the problem text expected of it; DamagedElf returns the changed copy,
 * throwing when the image lacks a segment or dynamic entry the case needs.
 */
#include "tests/support/damaged_elf.hpp"

#include <cstdint>
#include <stdexcept>

namespace {

// PT_LOAD and PT_DYNAMIC program header types, the DT_STRTAB and DT_STRSZ dynamic tags, and an
// ELF64 program header's size.
constexpr uint32_t segmentLoad = 1, segmentDynamic = 2;
constexpr uint64_t tagStringTable = 5, tagStringsSize = 10;
constexpr uint64_t programHeaderSize = 56;

// Little-endian read going from the highest byte down, so bytes 01 02 at `at` give 0x0201; at()
// throws past the end.
uint64_t Get(const std::string& bytes, uint64_t at, int size) {
    uint64_t value = 0;
    for (int i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

// Little-endian write, lowest byte first.
void Put(std::string& bytes, uint64_t at, int size, uint64_t value) {
    for (int i = 0; i < size; ++i) bytes.at(at + i) = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct Header {
    uint64_t at, type, offset, address, fileSize;
};

std::vector<Header> ProgramHeaders(const std::string& bytes) {
    std::vector<Header> headers;
    // e_phoff at offset 32 and e_phnum at 56 of the ELF64 header; e_phentsize is not read, each
    // entry is taken as 56 bytes.
    const uint64_t table = Get(bytes, 32, 8), count = Get(bytes, 56, 2);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = table + i * programHeaderSize;
        // p_type, p_offset, p_vaddr and p_filesz at 0, 8, 16 and 32 of the entry; `at` keeps the
        // entry's own offset for later writes.
        headers.push_back({at, Get(bytes, at, 4), Get(bytes, at + 8, 8), Get(bytes, at + 16, 8), Get(bytes, at + 32, 8)});
    }
    return headers;
}

// Returns the first header of `type`, or with `last` the final one, since each match then replaces
// the one before; throws when none matches.
Header Find(const std::vector<Header>& headers, uint64_t type, bool last = false) {
    const Header* found = nullptr;
    for (const Header& header : headers)
        if (header.type == type && (found == nullptr || last)) found = &header;
    if (found == nullptr) throw std::runtime_error("the library lacks a segment the damage needs");
    return *found;
}

// The file offset of the dynamic entry with `tag`.
uint64_t DynamicEntry(const std::string& bytes, uint64_t tag) {
    const Header dynamic = Find(ProgramHeaders(bytes), segmentDynamic);
    // Steps through 16-byte entries, a tag then a value, within the segment's file bytes only.
    for (uint64_t at = dynamic.offset; at + 16 <= dynamic.offset + dynamic.fileSize; at += 16)
        if (Get(bytes, at, 8) == tag) return at;
    throw std::runtime_error("the library lacks a dynamic entry the damage needs");
}

}  // namespace

const std::vector<ElfDamageCase>& ElfDamageCases() {
    static const std::vector<ElfDamageCase> cases = {
        {"program headers past the end", ElfDamage::ProgramHeadersPastEnd, "the program headers lie outside the file"},
        {"program headers that wrap", ElfDamage::ProgramHeadersWrap, "the program headers lie outside the file"},
        {"65535 program headers", ElfDamage::ProgramHeaderCountXnum,
         "the ELF header keeps its count of program headers elsewhere (PN_XNUM), which the dynamic linker does not read"},
        {"PT_DYNAMIC past the end", ElfDamage::DynamicPastEnd, "the dynamic segment lies outside the file"},
        {"DT_STRTAB outside every loaded segment", ElfDamage::StringTableUnloaded,
         "the dynamic string table lies outside every loaded segment"},
        {"DT_NEEDED without a null", ElfDamage::NeededWithoutNull,
         "a dynamic entry's text lies outside its string table or has no end"},
    };
    return cases;
}

std::string DamagedElf(std::string bytes, ElfDamage damage) {
    const uint64_t size = bytes.size();
    switch (damage) {
    case ElfDamage::ProgramHeadersPastEnd:
        // e_phoff 4 KiB past the file's end.
        Put(bytes, 32, 8, size + 0x1000);
        break;
    case ElfDamage::ProgramHeadersWrap:
        // An e_phoff 64 below the largest 64-bit value, so adding the table's size wraps.
        Put(bytes, 32, 8, ~uint64_t{0} - 0x40);
        break;
    case ElfDamage::ProgramHeaderCountXnum:
        Put(bytes, 56, 2, 0xFFFF);
        break;
    case ElfDamage::DynamicPastEnd: {
        const Header dynamic = Find(ProgramHeaders(bytes), segmentDynamic);
        Put(bytes, dynamic.at + 8, 8, size + 0x10000);       // p_offset
        Put(bytes, dynamic.at + 16, 8, 0x7FFF00000000);      // p_vaddr
        Put(bytes, dynamic.at + 24, 8, 0x7FFF00000000);      // p_paddr
        break;
    }
    case ElfDamage::StringTableUnloaded:
        // Rewrites DT_STRTAB's value, the entry's second 8 bytes.
        Put(bytes, DynamicEntry(bytes, tagStringTable) + 8, 8, 0x7FFF00000000);
        break;
    case ElfDamage::NeededWithoutNull: {
        // The file ends where its last loaded segment does; the string table is its last
        // bytes, every one of them an 'A', and no DT_STRSZ bounds it short of the end.
        const Header last = Find(ProgramHeaders(bytes), segmentLoad, true);
        // The end of the last PT_LOAD's file bytes; resize drops everything after it.
        const uint64_t end = last.offset + last.fileSize;
        const uint64_t stringsEntry = DynamicEntry(bytes, tagStringTable);
        const uint64_t sizeEntry = DynamicEntry(bytes, tagStringsSize);
        bytes.resize(end);
        for (uint64_t at = end - 64; at < end; ++at) bytes[at] = 'A';
        // The 'A' bytes at file offset end - 64 lie at address last.address + (end - 64 -
        // last.offset), which is this value.
        Put(bytes, stringsEntry + 8, 8, last.address + last.fileSize - 64);
        Put(bytes, sizeEntry, 8, 0x6FFFFFFF);  // no longer DT_STRSZ: a tag the linker passes over
        // Its value is zeroed as well.
        Put(bytes, sizeEntry + 8, 8, 0);
        break;
    }
    }
    return bytes;
}
