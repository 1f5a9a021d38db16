#include "platform/base/pe_image.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr uint16_t pe32Magic = 0x10B;
constexpr uint16_t pe32PlusMagic = 0x20B;
constexpr uint16_t fileIsDll = 0x2000;
constexpr size_t coffHeaderSize = 20;
constexpr size_t sectionHeaderSize = 40;
constexpr size_t exportDirectorySize = 40;
// No linker writes more; a larger count is a damaged header, not a reason to scan gigabytes.
constexpr uint32_t maxExportNames = 1u << 20;

// Little-endian fields at offsets that may lie anywhere, also outside the bytes.
class Bytes {
public:
    explicit Bytes(std::string_view bytes) : bytes(bytes) {}

    bool Holds(uint64_t offset, uint64_t size) const { return offset <= bytes.size() && size <= bytes.size() - offset; }

    std::optional<uint32_t> Field(uint64_t offset, size_t size) const {
        if (!Holds(offset, size)) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = size; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
        return value;
    }
    std::optional<uint32_t> U16(uint64_t offset) const { return Field(offset, 2); }
    std::optional<uint32_t> U32(uint64_t offset) const { return Field(offset, 4); }

    std::string Text(uint64_t offset, size_t size) const { return std::string(bytes.substr(offset, size)); }

    // The text that starts at `offset` and ends before a null byte; nullopt when no null
    // follows within the bytes.
    std::optional<std::string> Terminated(uint64_t offset) const {
        if (offset >= bytes.size()) return std::nullopt;
        const size_t end = bytes.find('\0', offset);
        if (end == std::string_view::npos) return std::nullopt;
        return std::string(bytes.substr(offset, end - offset));
    }

private:
    std::string_view bytes;
};

struct Section {
    uint32_t virtualAddress, virtualSize, rawOffset, rawSize;
};

// Where the loader would map an address relative to the image base from, in the file: inside
// the headers, or inside the raw data of the section that covers it.
std::optional<uint64_t> FileOffsetOf(uint32_t rva, uint32_t headersSize, const std::vector<Section>& sections) {
    if (rva < headersSize) return rva;
    for (const Section& section : sections) {
        const uint64_t extent = std::max(section.virtualSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < extent) {
            const uint64_t within = rva - section.virtualAddress;
            if (within >= section.rawSize) return std::nullopt;  // zero-filled, not in the file
            return static_cast<uint64_t>(section.rawOffset) + within;
        }
    }
    return std::nullopt;
}

constexpr uint32_t manifestType = 24;       // RT_MANIFEST
constexpr uint32_t programManifestId = 1;   // CREATEPROCESS_MANIFEST_RESOURCE_ID
constexpr uint32_t maxManifestSize = 1u << 20;
constexpr uint32_t highBit = 0x80000000u;

// The resource directory at `directory` (file offset) names its entries by id after those by
// name; the entry of `id`, as its offset field (subdirectory bit included), or nullopt.
std::optional<uint32_t> ResourceEntry(const Bytes& bytes, uint64_t directory, std::optional<uint32_t> id) {
    const std::optional<uint32_t> named = bytes.U16(directory + 12), ids = bytes.U16(directory + 14);
    if (!named || !ids) return std::nullopt;
    for (uint32_t i = 0; i < *named + *ids; ++i) {
        const uint64_t entry = directory + 16 + uint64_t{i} * 8;
        const std::optional<uint32_t> name = bytes.U32(entry), offset = bytes.U32(entry + 4);
        if (!name || !offset) return std::nullopt;
        if (!id || ((*name & highBit) == 0 && *name == *id)) return *offset;
    }
    return std::nullopt;
}

// Three levels, each found by its own rule: type, id, then whichever language comes first.
std::string ManifestResource(const Bytes& bytes, uint32_t resourceRva, uint32_t headersSize,
                             const std::vector<Section>& sections) {
    const std::optional<uint64_t> root = FileOffsetOf(resourceRva, headersSize, sections);
    if (!root) return "";
    const std::optional<uint32_t> levels[] = {manifestType, programManifestId, std::nullopt};
    uint64_t at = *root;
    for (size_t level = 0; level < 3; ++level) {
        const std::optional<uint32_t> offset = ResourceEntry(bytes, at, levels[level]);
        const bool last = level == 2;
        if (!offset || ((*offset & highBit) != 0) == last) return "";
        at = *root + (*offset & ~highBit);
    }
    const std::optional<uint32_t> dataRva = bytes.U32(at), size = bytes.U32(at + 4);
    if (!dataRva || !size || *size > maxManifestSize) return "";
    const std::optional<uint64_t> data = FileOffsetOf(*dataRva, headersSize, sections);
    if (!data || !bytes.Holds(*data, *size)) return "";
    return bytes.Text(*data, *size);
}

PeImage Problem(const char* text) {
    PeImage image;
    image.problem = text;
    return image;
}

}  // namespace

bool PeImage::Exports(std::string_view name) const {
    return std::find(exportNames.begin(), exportNames.end(), name) != exportNames.end();
}

PeImage ReadPeImage(std::string_view data) {
    const Bytes bytes(data);
    if (data.substr(0, 2) != "MZ") return Problem("no MZ signature");
    const std::optional<uint32_t> peOffset = bytes.U32(0x3C);
    if (!peOffset || !bytes.Holds(*peOffset, 4 + coffHeaderSize) || data.substr(*peOffset, 4) != std::string_view("PE\0\0", 4))
        return Problem("no PE signature");

    const uint64_t coff = *peOffset + 4ull;
    PeImage image;
    image.machine = static_cast<uint16_t>(*bytes.U16(coff));
    const uint32_t sectionCount = *bytes.U16(coff + 2);
    const uint32_t optionalSize = *bytes.U16(coff + 16);
    image.isDll = (*bytes.U16(coff + 18) & fileIsDll) != 0;

    const uint64_t optional = coff + coffHeaderSize;
    const std::optional<uint32_t> magic = bytes.U16(optional);
    if (!magic || !bytes.Holds(optional, optionalSize)) return Problem("the optional header is cut short");
    if (*magic != pe32Magic && *magic != pe32PlusMagic) return Problem("the optional header has an unknown format");
    const uint64_t directoryCountAt = optional + (*magic == pe32PlusMagic ? 108 : 92);
    const uint64_t directories = directoryCountAt + 4;
    if (directoryCountAt + 4 > optional + optionalSize) return Problem("the optional header is cut short");
    const uint32_t headersSize = *bytes.U32(optional + 60);
    image.subsystem = static_cast<uint16_t>(*bytes.U16(optional + 68));

    std::vector<Section> sections;
    const uint64_t sectionTable = optional + optionalSize;
    if (!bytes.Holds(sectionTable, uint64_t{sectionCount} * sectionHeaderSize)) return Problem("the section table is cut short");
    for (uint32_t i = 0; i < sectionCount; ++i) {
        const uint64_t at = sectionTable + uint64_t{i} * sectionHeaderSize;
        sections.push_back({*bytes.U32(at + 12), *bytes.U32(at + 8), *bytes.U32(at + 20), *bytes.U32(at + 16)});
    }

    // The export directory is data directory 0; an image with fewer directories, or with an
    // empty entry, exports nothing.
    const uint32_t directoryCount = *bytes.U32(directoryCountAt);
    // The resource directory is data directory 2.
    if (directoryCount > 2 && directories + 24 <= optional + optionalSize) {
        if (const uint32_t resourceRva = *bytes.U32(directories + 16); resourceRva != 0)
            image.manifest = ManifestResource(bytes, resourceRva, headersSize, sections);
    }
    if (directoryCount == 0 || directories + 8 > optional + optionalSize) return image;
    const uint32_t exportRva = *bytes.U32(directories);
    if (exportRva == 0) return image;

    const std::optional<uint64_t> exportAt = FileOffsetOf(exportRva, headersSize, sections);
    if (!exportAt || !bytes.Holds(*exportAt, exportDirectorySize)) return Problem("the export table lies outside the file");
    const uint32_t nameCount = *bytes.U32(*exportAt + 24);
    const uint32_t namesRva = *bytes.U32(*exportAt + 32);
    if (nameCount == 0) return image;
    if (nameCount > maxExportNames) return Problem("the export table names more functions than any DLL has");
    const std::optional<uint64_t> namesAt = FileOffsetOf(namesRva, headersSize, sections);
    if (!namesAt || !bytes.Holds(*namesAt, uint64_t{nameCount} * 4)) return Problem("the export table lies outside the file");
    for (uint32_t i = 0; i < nameCount; ++i) {
        const std::optional<uint64_t> nameAt = FileOffsetOf(*bytes.U32(*namesAt + uint64_t{i} * 4), headersSize, sections);
        std::optional<std::string> name = nameAt ? bytes.Terminated(*nameAt) : std::nullopt;
        if (!name) return Problem("the export table lies outside the file");
        image.exportNames.push_back(std::move(*name));
    }
    return image;
}

std::string PeMachineName(uint16_t machine) {
    switch (machine) {
    case PeMachineX86:
        return "x86";
    case PeMachineX64:
        return "x64";
    case PeMachineArm:
        return "ARM";
    case PeMachineArm64:
        return "ARM64";
    default:
        char text[24];
        std::snprintf(text, sizeof text, "machine 0x%04X", machine);
        return text;
    }
}
