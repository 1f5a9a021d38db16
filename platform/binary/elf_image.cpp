#include "platform/binary/elf_image.hpp"

#include <algorithm>

namespace {

constexpr uint32_t sectionDynamic = 6;
constexpr uint32_t sectionNoBits = 8;
constexpr uint32_t sectionDynamicSymbols = 11;
constexpr uint64_t tagNeeded = 1, tagSoname = 14, tagRpath = 15, tagRunpath = 29;
constexpr uint16_t sectionUndefined = 0;
constexpr uint8_t bindGlobal = 1, bindWeak = 2, bindUnique = 10;
constexpr uint8_t visibilityHidden = 2, visibilityInternal = 1;
// No linker writes more; a larger count is a damaged header, not a reason to scan gigabytes.
constexpr uint64_t maxSections = 1u << 16;
constexpr uint64_t maxEntries = 1u << 22;

// Fields of either byte order at offsets that may lie anywhere, also outside the bytes.
class Bytes {
public:
    Bytes(std::string_view bytes, bool bigEndian) : bytes(bytes), bigEndian(bigEndian) {}

    bool Holds(uint64_t offset, uint64_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }

    // The caller has checked Holds(offset, size).
    uint64_t Field(uint64_t offset, size_t size) const {
        uint64_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            const size_t at = bigEndian ? offset + i : offset + size - 1 - i;
            value = (value << 8) | static_cast<unsigned char>(bytes[at]);
        }
        return value;
    }

    // The text from `offset` up to the next null inside [offset, end); nullopt when there is none.
    std::optional<std::string> Terminated(uint64_t offset, uint64_t end) const {
        if (offset >= end || end > bytes.size()) return std::nullopt;
        const std::string_view range = bytes.substr(offset, end - offset);
        const size_t null = range.find('\0');
        if (null == std::string_view::npos) return std::nullopt;
        return std::string(range.substr(0, null));
    }

private:
    std::string_view bytes;
    bool bigEndian;
};

// The fields of both classes at their offsets: 32-bit first, 64-bit second.
struct Layout {
    bool wide;
    uint64_t Pick(uint64_t narrow, uint64_t wideOffset) const { return wide ? wideOffset : narrow; }
    size_t Word() const { return wide ? 8 : 4; }
};

struct Section {
    uint32_t type = 0;
    uint64_t offset = 0, size = 0, entrySize = 0;
    uint32_t link = 0;
};

ElfImage Problem(const char* text) {
    ElfImage image;
    image.problem = text;
    return image;
}

}  // namespace

bool ElfImage::Defines(std::string_view name) const {
    return std::find(definedSymbols.begin(), definedSymbols.end(), name) != definedSymbols.end();
}

ElfImage ReadElfImage(std::string_view data) {
    if (data.size() < 16 || data.substr(0, 4) != "\x7F" "ELF") return Problem("no ELF signature");
    const unsigned char elfClass = static_cast<unsigned char>(data[4]);
    const unsigned char order = static_cast<unsigned char>(data[5]);
    if (elfClass != 1 && elfClass != 2) return Problem("the ELF class is neither 32 nor 64 bits");
    if (order != 1 && order != 2) return Problem("the byte order is unknown");
    const Layout layout{elfClass == 2};
    const Bytes bytes(data, order == 2);
    const uint64_t headerSize = layout.Pick(52, 64);
    if (!bytes.Holds(0, headerSize)) return Problem("the ELF header is cut short");

    ElfImage image;
    image.bits = layout.wide ? 64 : 32;
    image.bigEndian = order == 2;
    image.type = static_cast<uint16_t>(bytes.Field(16, 2));
    image.machine = static_cast<uint16_t>(bytes.Field(18, 2));

    const uint64_t sectionTable = bytes.Field(layout.Pick(32, 40), layout.Word());
    const uint64_t sectionEntrySize = bytes.Field(layout.Pick(46, 58), 2);
    const uint64_t sectionCount = bytes.Field(layout.Pick(48, 60), 2);
    if (sectionTable == 0 || sectionCount == 0) return image;
    if (sectionEntrySize < layout.Pick(40, 64) || sectionCount > maxSections ||
        !bytes.Holds(sectionTable, sectionCount * sectionEntrySize))
        return Problem("the section headers lie outside the file");

    std::vector<Section> sections(sectionCount);
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = sectionTable + i * sectionEntrySize;
        Section& section = sections[i];
        section.type = static_cast<uint32_t>(bytes.Field(at + 4, 4));
        section.offset = bytes.Field(at + layout.Pick(16, 24), layout.Word());
        section.size = bytes.Field(at + layout.Pick(20, 32), layout.Word());
        section.link = static_cast<uint32_t>(bytes.Field(at + layout.Pick(24, 40), 4));
        section.entrySize = bytes.Field(at + layout.Pick(36, 56), layout.Word());
    }
    // The string table a section names by its link, checked to lie in the file.
    const auto strings = [&](const Section& section) -> const Section* {
        if (section.link >= sections.size()) return nullptr;
        const Section& table = sections[section.link];
        if (table.type == sectionNoBits || !bytes.Holds(table.offset, table.size)) return nullptr;
        return &table;
    };

    for (const Section& section : sections) {
        if (section.type != sectionDynamicSymbols && section.type != sectionDynamic) continue;
        const uint64_t minimum = section.type == sectionDynamic ? 2 * layout.Word() : layout.Pick(16, 24);
        const Section* table = strings(section);
        if (table == nullptr || section.entrySize < minimum || !bytes.Holds(section.offset, section.size) ||
            section.size / section.entrySize > maxEntries)
            return Problem(section.type == sectionDynamic ? "the dynamic section lies outside the file"
                                                          : "the dynamic symbols lie outside the file");
        const uint64_t count = section.size / section.entrySize;
        const uint64_t stringsEnd = table->offset + table->size;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t at = section.offset + i * section.entrySize;
            if (section.type == sectionDynamicSymbols) {
                const uint64_t name = bytes.Field(at, 4);
                const uint8_t info = static_cast<uint8_t>(bytes.Field(at + layout.Pick(12, 4), 1));
                const uint8_t visibility = static_cast<uint8_t>(bytes.Field(at + layout.Pick(13, 5), 1) & 3);
                const uint16_t index = static_cast<uint16_t>(bytes.Field(at + layout.Pick(14, 6), 2));
                const uint8_t binding = info >> 4;
                if (name == 0 || index == sectionUndefined) continue;
                if (binding != bindGlobal && binding != bindWeak && binding != bindUnique) continue;
                if (visibility == visibilityHidden || visibility == visibilityInternal) continue;
                std::optional<std::string> text = bytes.Terminated(table->offset + name, stringsEnd);
                if (!text) return Problem("a symbol's name lies outside the file");
                image.definedSymbols.push_back(std::move(*text));
            } else {
                const uint64_t tag = bytes.Field(at, layout.Word());
                if (tag == 0) break;  // DT_NULL ends the section
                if (tag != tagNeeded && tag != tagSoname && tag != tagRpath && tag != tagRunpath) continue;
                std::optional<std::string> text =
                    bytes.Terminated(table->offset + bytes.Field(at + layout.Word(), layout.Word()), stringsEnd);
                if (!text) return Problem("a dynamic entry's text lies outside the file");
                if (tag == tagNeeded) image.needed.push_back(std::move(*text));
                else if (tag == tagSoname) image.soname = std::move(*text);
                else if (tag == tagRpath) image.rpath = std::move(*text);
                else image.runpath = std::move(*text);
            }
        }
        if (section.type == sectionDynamicSymbols) image.hasDynamicSymbols = true;
    }
    return image;
}

std::string ElfMachineName(uint16_t machine) {
    switch (machine) {
    case ElfMachineX86: return "x86";
    case ElfMachineX86_64: return "x86_64";
    case ElfMachineArm: return "ARM";
    case ElfMachineAarch64: return "AArch64";
    case ElfMachineRiscV: return "RISC-V";
    default: return "machine " + std::to_string(machine);
    }
}
