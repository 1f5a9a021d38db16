/*
 * Reads from an ELF file what the dynamic linker uses: the header's class, byte order, type and
 * machine; the program headers; the libraries, search paths and name from PT_DYNAMIC; and, when
 * asked, the exported symbols of .dynsym. ReadElfImage reads the first 64 bytes, ReadSegments
 * follows the program headers into ReadDynamicSegment, and ReadDynamicSymbols walks the section
 * headers. Each stage returns a problem text or nullptr, and the first problem replaces the whole
 * result. Offsets and counts taken from the file are checked against the file's size, or capped,
 * before bytes are read at them.
 */
#include "platform/binary/elf_image.hpp"

#include <algorithm>

namespace {

// The ELF section types SHT_NOBITS and SHT_DYNSYM.
constexpr uint32_t sectionNoBits = 8;
constexpr uint32_t sectionDynamicSymbols = 11;
// The segment types PT_LOAD and PT_DYNAMIC.
constexpr uint32_t segmentLoad = 1, segmentDynamic = 2;
// The dynamic tags DT_NEEDED, DT_STRTAB, DT_STRSZ, DT_SONAME, DT_RPATH and DT_RUNPATH.
constexpr uint64_t tagNeeded = 1, tagStringTable = 5, tagStringsSize = 10, tagSoname = 14, tagRpath = 15, tagRunpath = 29;
constexpr uint64_t extendedCount = 0xFFFF;  // PN_XNUM
// SHN_UNDEF, then the bindings STB_GLOBAL, STB_WEAK and STB_GNU_UNIQUE and the visibilities
// STV_HIDDEN and STV_INTERNAL.
constexpr uint16_t sectionUndefined = 0;
constexpr uint8_t bindGlobal = 1, bindWeak = 2, bindUnique = 10;
constexpr uint8_t visibilityHidden = 2, visibilityInternal = 1;
// No linker writes more; a larger count is a damaged header, not a reason to scan gigabytes.
constexpr uint64_t maxSections = 1u << 16;
// At most 4194304 entries are read from one dynamic segment or one symbol table.
constexpr uint64_t maxEntries = 1u << 22;
// A library's name or search path longer than this names nothing the system can open.
constexpr uint64_t maxTextBytes = 1u << 16;

// Fields of either byte order at offsets that may lie anywhere, also outside the bytes.
class Bytes {
public:
    Bytes(std::string_view bytes, bool bigEndian) : bytes(bytes), bigEndian(bigEndian) {}

    // Written as a subtraction so that offset + size cannot overflow. An offset equal to the size
    // holds only a size of 0.
    bool Holds(uint64_t offset, uint64_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }

    // The caller has checked Holds(offset, size).
    uint64_t Field(uint64_t offset, size_t size) const {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // The loop always takes the most significant byte first: the bytes 01 02 read with
            // size 2 give 0x0102 in big-endian order and 0x0201 in little-endian order.
            const size_t at = bigEndian ? offset + i : offset + size - 1 - i;
            value = (value << 8) | static_cast<unsigned char>(bytes[at]);
        }
        return value;
    }

private:
    std::string_view bytes;
    bool bigEndian;
};

// The fields of both classes at their offsets: 32-bit first, 64-bit second.
struct Layout {
    bool wide;
    // Pick returns the 32-bit offset or the 64-bit one. Word is the size of an address or offset
    // field, 4 or 8 bytes.
    uint64_t Pick(uint64_t narrow, uint64_t wideOffset) const { return wide ? wideOffset : narrow; }
    size_t Word() const { return wide ? 8 : 4; }
};

struct Section {
    uint32_t type = 0;
    uint64_t offset = 0, size = 0, entrySize = 0;
    uint32_t link = 0;
};

struct Segment {
    uint32_t type = 0;
    uint64_t offset = 0, address = 0, fileSize = 0;
};

// The image carries only the problem; fields a stage filled in before it failed are not kept.
ElfImage Problem(const char* text) {
    ElfImage image;
    image.problem = text;
    return image;
}

// The same overflow-free test as Bytes::Holds, against the size of the whole file.
bool Within(uint64_t fileSize, uint64_t offset, uint64_t size) { return offset <= fileSize && size <= fileSize - offset; }

// The text at `offset` of a string table of which `available` bytes follow it, read up to its
// null; nullopt when none comes within the table, the file or the longest text read.
std::optional<std::string> TextAt(ByteSource& source, uint64_t offset, uint64_t available) {
    // At most 65536 bytes are read. If no null is among the bytes Read returns, the result is
    // nullopt.
    const std::string bytes = source.Read(offset, std::min(available, maxTextBytes));
    const size_t null = bytes.find('\0');
    if (null == std::string::npos) return std::nullopt;
    return bytes.substr(0, null);
}

// What the dynamic linker reads from PT_DYNAMIC: the libraries the object needs, its search
// paths and its name, all texts of the string table that DT_STRTAB places in a loaded segment.
// Returns the problem, or nullptr.
const char* ReadDynamicSegment(ByteSource& source, const Layout& layout, bool bigEndian, const Segment& dynamic,
                               const std::vector<Segment>& segments, ElfImage& image) {
    // Each dynamic entry is a tag and a value of one word each: 8 bytes in 32-bit objects, 16 in
    // 64-bit ones.
    const uint64_t entrySize = 2 * layout.Word();
    if (dynamic.fileSize / entrySize > maxEntries) return "the dynamic segment lies outside the file";
    const std::string data = source.Read(dynamic.offset, dynamic.fileSize);
    const Bytes bytes(data, bigEndian);
    std::optional<uint64_t> stringTable, stringsSize;
    // Texts are resolved only after the loop, since DT_STRTAB may come after the entries that
    // refer to it.
    std::vector<std::pair<uint64_t, uint64_t>> texts;  // tag, offset in the string table
    // Stops at DT_NULL or after the last whole entry. A later DT_STRTAB or DT_STRSZ replaces an
    // earlier one.
    for (uint64_t at = 0; bytes.Holds(at, entrySize); at += entrySize) {
        const uint64_t tag = bytes.Field(at, layout.Word());
        const uint64_t value = bytes.Field(at + layout.Word(), layout.Word());
        if (tag == 0) break;  // DT_NULL ends the segment
        if (tag == tagStringTable) stringTable = value;
        else if (tag == tagStringsSize) stringsSize = value;
        else if (tag == tagNeeded || tag == tagSoname || tag == tagRpath || tag == tagRunpath) texts.emplace_back(tag, value);
    }
    // An object that needs no texts is accepted even without a string table.
    if (texts.empty()) return nullptr;
    if (!stringTable) return "the dynamic segment names no string table";
    // The linker takes DT_STRTAB as an address of the loaded image: it must lie in what a
    // PT_LOAD segment brings from the file.
    const auto loaded = std::find_if(segments.begin(), segments.end(), [&](const Segment& segment) {
        // Takes the first PT_LOAD whose file-backed bytes, from address to address + fileSize,
        // hold the table's address; memory beyond fileSize has no bytes in the file.
        return segment.type == segmentLoad && *stringTable >= segment.address &&
               *stringTable - segment.address < segment.fileSize;
    });
    if (loaded == segments.end()) return "the dynamic string table lies outside every loaded segment";
    // A PT_LOAD at address 0x400000 with offset 0 and fileSize 0x1000, with DT_STRTAB at 0x400300,
    // puts the table at file offset 0x300, with 0xD00 bytes up to the segment's end.
    const uint64_t tableOffset = loaded->offset + (*stringTable - loaded->address);
    uint64_t tableSize = loaded->fileSize - (*stringTable - loaded->address);
    // DT_STRSZ, when present, narrows the table, but it may not reach past the loaded bytes.
    if (stringsSize) {
        if (*stringsSize > tableSize) return "the dynamic string table lies outside every loaded segment";
        tableSize = *stringsSize;
    }
    // Every DT_NEEDED is kept, in order; for DT_SONAME, DT_RPATH and DT_RUNPATH the last entry
    // wins. An offset must lie inside the table, and its text is read no further than the table's
    // end.
    for (const auto& [tag, offset] : texts) {
        std::optional<std::string> text =
            offset < tableSize ? TextAt(source, tableOffset + offset, tableSize - offset) : std::nullopt;
        if (!text) return "a dynamic entry's text lies outside its string table or has no end";
        if (tag == tagNeeded) image.needed.push_back(std::move(*text));
        else if (tag == tagSoname) image.soname = std::move(*text);
        else if (tag == tagRpath) image.rpath = std::move(*text);
        else image.runpath = std::move(*text);
    }
    return nullptr;
}

// The program headers as the dynamic linker reads them. Returns the problem, or nullptr.
const char* ReadSegments(ByteSource& source, const Layout& layout, const Bytes& header, bool bigEndian,
                         ElfImage& image) {
    // e_phoff, e_phentsize and e_phnum.
    const uint64_t table = header.Field(layout.Pick(28, 32), layout.Word());
    const uint64_t entrySize = header.Field(layout.Pick(42, 54), 2);
    const uint64_t count = header.Field(layout.Pick(44, 56), 2);
    // An object without program headers passes with no segment read, so the check for loadable
    // segments is not made.
    if (count == 0) return nullptr;
    // PN_XNUM means the real count is kept in the first section header.
    if (count == extendedCount)
        return "the ELF header keeps its count of program headers elsewhere (PN_XNUM), which the dynamic linker does "
               "not read";
    // Entries must have exactly the standard size, 32 or 56 bytes, since their fields are read at
    // fixed offsets. With at most 0xFFFE entries, count * entrySize cannot overflow.
    if (entrySize != layout.Pick(32, 56)) return "the program headers are of a size the dynamic linker does not read";
    if (!Within(source.Size(), table, count * entrySize)) return "the program headers lie outside the file";
    const std::string data = source.Read(table, count * entrySize);
    const Bytes bytes(data, bigEndian);
    // Checks the bytes actually returned, in case Read gave fewer than were asked for.
    if (!bytes.Holds(0, count * entrySize)) return "the program headers lie outside the file";
    std::vector<Segment> segments(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t at = i * entrySize;
        Segment& segment = segments[i];
        segment.type = static_cast<uint32_t>(bytes.Field(at, 4));
        // p_offset, p_vaddr and p_filesz. The 64-bit layout puts p_flags at offset 4, which moves
        // the others.
        segment.offset = bytes.Field(at + layout.Pick(4, 8), layout.Word());
        segment.address = bytes.Field(at + layout.Pick(8, 16), layout.Word());
        segment.fileSize = bytes.Field(at + layout.Pick(16, 32), layout.Word());
        // Only PT_LOAD segments are checked here. The first PT_DYNAMIC is checked below, and
        // segments of other types are not read.
        if (segment.type == segmentLoad && !Within(source.Size(), segment.offset, segment.fileSize))
            return "a loaded segment lies outside the file";
    }
    const auto ofType = [&](uint32_t type) {
        return std::find_if(segments.begin(), segments.end(), [&](const Segment& s) { return s.type == type; });
    };
    if (ofType(segmentLoad) == segments.end()) return "the object has no loadable segments";
    const auto dynamic = ofType(segmentDynamic);
    if (dynamic == segments.end()) return nullptr;
    if (!Within(source.Size(), dynamic->offset, dynamic->fileSize)) return "the dynamic segment lies outside the file";
    image.hasDynamicSegment = true;
    return ReadDynamicSegment(source, layout, bigEndian, *dynamic, segments, image);
}

// The symbols of .dynsym, what dlsym finds. Returns the problem, or nullptr.
const char* ReadDynamicSymbols(ByteSource& source, const Layout& layout, const Bytes& header, bool bigEndian,
                               ElfImage& image) {
    // e_shoff, e_shentsize and e_shnum.
    const uint64_t sectionTable = header.Field(layout.Pick(32, 40), layout.Word());
    const uint64_t sectionEntrySize = header.Field(layout.Pick(46, 58), 2);
    const uint64_t sectionCount = header.Field(layout.Pick(48, 60), 2);
    // An object without section headers has no symbols to read, and that is not a problem;
    // hasDynamicSymbols is left as it was.
    if (sectionTable == 0 || sectionCount == 0) return nullptr;
    // Entries may be larger than the standard 40 or 64 bytes but not smaller. Both factors come
    // from 2-byte fields, so their product cannot overflow.
    if (sectionEntrySize < layout.Pick(40, 64) || sectionCount > maxSections ||
        !Within(source.Size(), sectionTable, sectionCount * sectionEntrySize))
        return "the section headers lie outside the file";
    const std::string table = source.Read(sectionTable, sectionCount * sectionEntrySize);
    const Bytes headers(table, bigEndian);
    if (!headers.Holds(0, sectionCount * sectionEntrySize)) return "the section headers lie outside the file";

    std::vector<Section> sections(sectionCount);
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = i * sectionEntrySize;
        Section& section = sections[i];
        // sh_type, sh_offset, sh_size, sh_link and sh_entsize.
        section.type = static_cast<uint32_t>(headers.Field(at + 4, 4));
        section.offset = headers.Field(at + layout.Pick(16, 24), layout.Word());
        section.size = headers.Field(at + layout.Pick(20, 32), layout.Word());
        section.link = static_cast<uint32_t>(headers.Field(at + layout.Pick(24, 40), 4));
        section.entrySize = headers.Field(at + layout.Pick(36, 56), layout.Word());
    }
    // Every SHT_DYNSYM section is read, and its symbols are appended to those already found.
    for (const Section& section : sections) {
        if (section.type != sectionDynamicSymbols) continue;
        // The sh_link of a symbol table names its string table. A link past the last section is a
        // problem, and so is a SHT_NOBITS section, which has no bytes in the file.
        const Section* strings = section.link < sections.size() ? &sections[section.link] : nullptr;
        // Requiring entrySize of at least 16 or 24 bytes also keeps the divisions by it from
        // dividing by zero.
        if (strings == nullptr || strings->type == sectionNoBits || !Within(source.Size(), strings->offset, strings->size) ||
            section.entrySize < layout.Pick(16, 24) || !Within(source.Size(), section.offset, section.size) ||
            section.size / section.entrySize > maxEntries)
            return "the dynamic symbols lie outside the file";
        const std::string symbolData = source.Read(section.offset, section.size);
        const std::string stringData = source.Read(strings->offset, strings->size);
        const Bytes symbols(symbolData, bigEndian);
        if (!symbols.Holds(0, section.size) || stringData.size() != strings->size)
            return "the dynamic symbols lie outside the file";
        const uint64_t count = section.size / section.entrySize;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t at = i * section.entrySize;
            // st_name is at offset 0 in both layouts. In 32-bit entries, st_info, st_other and
            // st_shndx follow st_value and st_size at offsets 12, 13 and 14; in 64-bit entries
            // they come first, at 4, 5 and 6. Visibility is the low two bits of st_other.
            const uint64_t name = symbols.Field(at, 4);
            const uint8_t info = static_cast<uint8_t>(symbols.Field(at + layout.Pick(12, 4), 1));
            const uint8_t visibility = static_cast<uint8_t>(symbols.Field(at + layout.Pick(13, 5), 1) & 3);
            const uint16_t index = static_cast<uint16_t>(symbols.Field(at + layout.Pick(14, 6), 2));
            const uint8_t binding = info >> 4;
            // Kept are the symbols that have a name, are defined in some section, have global,
            // weak or unique binding, and have default or protected visibility. Any symbol whose
            // name offset is 0, such as the null symbol at index 0, is skipped.
            if (name == 0 || index == sectionUndefined) continue;
            if (binding != bindGlobal && binding != bindWeak && binding != bindUnique) continue;
            if (visibility == visibilityHidden || visibility == visibilityInternal) continue;
            // The name must end with a null inside the string section.
            const size_t null = name < stringData.size() ? stringData.find('\0', name) : std::string::npos;
            if (null == std::string::npos) return "a symbol's name lies outside the file";
            image.definedSymbols.push_back(stringData.substr(name, null - name));
        }
        // Set only once a whole table has been read without a problem.
        image.hasDynamicSymbols = true;
    }
    return nullptr;
}


}  // namespace

bool ElfImage::Defines(std::string_view name) const {
    // A linear search for an exact match, with case regarded, among the defined symbols.
    return std::find(definedSymbols.begin(), definedSymbols.end(), name) != definedSymbols.end();
}

ElfImage ReadElfImage(ByteSource& source, ElfParts parts) {
    // 64 bytes cover the larger, 64-bit header; for a shorter file, the checks below work on
    // whatever Read returns.
    const std::string data = source.Read(0, 64);
    // In e_ident, the class at byte 4 is 1 for 32 bits and 2 for 64 bits, and the data byte at 5
    // is 1 for little-endian and 2 for big-endian.
    if (data.size() < 16 || data.substr(0, 4) != "\x7F" "ELF") return Problem("no ELF signature");
    const unsigned char elfClass = static_cast<unsigned char>(data[4]);
    const unsigned char order = static_cast<unsigned char>(data[5]);
    if (elfClass != 1 && elfClass != 2) return Problem("the ELF class is neither 32 nor 64 bits");
    if (order != 1 && order != 2) return Problem("the byte order is unknown");
    const Layout layout{elfClass == 2};
    const bool bigEndian = order == 2;
    const Bytes header(data, bigEndian);
    // A file shorter than its class's header, 52 or 64 bytes, is rejected here.
    if (!header.Holds(0, layout.Pick(52, 64))) return Problem("the ELF header is cut short");

    ElfImage image;
    image.bits = layout.wide ? 64 : 32;
    image.bigEndian = bigEndian;
    // e_type and e_machine, read in the file's byte order.
    image.type = static_cast<uint16_t>(header.Field(16, 2));
    image.machine = static_cast<uint16_t>(header.Field(18, 2));
    if (const char* problem = ReadSegments(source, layout, header, bigEndian, image)) return Problem(problem);
    // Section headers are read only when asked for; program headers are always read.
    if (parts == ElfParts::WithSymbols)
        if (const char* problem = ReadDynamicSymbols(source, layout, header, bigEndian, image)) return Problem(problem);
    return image;
}

ElfImage ReadElfImage(std::string_view bytes) {
    // Reads the bytes from memory, always with the symbols.
    BytesInMemory source(bytes);
    return ReadElfImage(source, ElfParts::WithSymbols);
}

std::string ElfMachineName(uint16_t machine) {
    switch (machine) {
    case ElfMachineX86: return "x86";
    case ElfMachineX86_64: return "x86_64";
    case ElfMachineArm: return "ARM";
    case ElfMachineAarch64: return "AArch64";
    case ElfMachineRiscV: return "RISC-V";
    // A machine not listed is named by its decimal number.
    default: return "machine " + std::to_string(machine);
    }
}
