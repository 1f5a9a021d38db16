#include "platform/binary/pe_image.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/binary/pe_layout.hpp"

namespace {

constexpr size_t exportDirectorySize = 40;
// No linker writes more; a larger count is a damaged header, not a reason to scan gigabytes.
constexpr uint32_t maxExportNames = 1u << 20;

constexpr uint32_t manifestType = 24;      // RT_MANIFEST
constexpr uint32_t programManifestId = 1;  // CREATEPROCESS_MANIFEST_RESOURCE_ID
constexpr uint32_t maxManifestSize = 1u << 20;
constexpr uint32_t highBit = 0x80000000u;

// The resource directory at `directory` (file offset) names its entries by id after those by
// name; the entry of `id` (the first entry when none is given), as its offset field with the
// subdirectory bit, or nullopt.
std::optional<uint32_t> ResourceEntry(const PeBytes& bytes, uint64_t directory, std::optional<uint32_t> id) {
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
std::string ManifestResource(std::string_view data, const PeLayout& layout) {
    const PeBytes bytes(data);
    const uint32_t resourceRva = layout.DirectoryRva(PeResourceDirectory);
    const std::optional<uint64_t> root = resourceRva == 0 ? std::nullopt : layout.FileOffsetOf(resourceRva);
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
    const std::optional<uint64_t> text = layout.FileOffsetOf(*dataRva);
    if (!text || !bytes.Holds(*text, *size)) return "";
    return std::string(data.substr(*text, *size));
}

PeImage Problem(const std::string& text) {
    PeImage image;
    image.problem = text;
    return image;
}

}  // namespace

bool PeImage::Exports(std::string_view name) const {
    return std::find(exportNames.begin(), exportNames.end(), name) != exportNames.end();
}

PeImage ReadPeImage(std::string_view data) {
    const PeLayout layout = ReadPeLayout(data);
    if (!layout.problem.empty()) return Problem(layout.problem);
    const PeBytes bytes(data);
    PeImage image;
    image.machine = layout.machine;
    image.isDll = layout.isDll;
    image.subsystem = layout.subsystem;
    image.manifest = ManifestResource(data, layout);

    // An image without an export directory, or with an empty entry, exports nothing.
    const uint32_t exportRva = layout.DirectoryRva(PeExportDirectory);
    if (exportRva == 0) return image;

    const std::optional<uint64_t> exportAt = layout.FileOffsetOf(exportRva);
    if (!exportAt || !bytes.Holds(*exportAt, exportDirectorySize)) return Problem("the export table lies outside the file");
    image.ordinalBase = *bytes.U32(*exportAt + 16);
    image.ordinalCount = *bytes.U32(*exportAt + 20);
    const uint32_t nameCount = *bytes.U32(*exportAt + 24);
    const uint32_t namesRva = *bytes.U32(*exportAt + 32);
    if (nameCount == 0) return image;
    if (nameCount > maxExportNames) return Problem("the export table names more functions than any DLL has");
    const std::optional<uint64_t> namesAt = layout.FileOffsetOf(namesRva);
    if (!namesAt || !bytes.Holds(*namesAt, uint64_t{nameCount} * 4)) return Problem("the export table lies outside the file");
    for (uint32_t i = 0; i < nameCount; ++i) {
        const std::optional<uint64_t> nameAt = layout.FileOffsetOf(*bytes.U32(*namesAt + uint64_t{i} * 4));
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
