/*
 * Reads a PE image's machine, its DLL flag and its exported names from the raw bytes. ReadPeLayout
 * checks the headers and maps RVAs to file offsets. ReadPeImage then follows the export directory
 * to its name pointer table and reads each name. Any damage returns a PeImage that holds only the
 * problem text, never a partial export list.
 */
#include "platform/base/pe_image.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/base/pe_layout.hpp"

namespace {

// The fields read below sit at offsets 16 to 35, inside these 40 checked bytes.
constexpr size_t exportDirectorySize = 40;
// No linker writes more; a larger count is a damaged header, not a reason to scan gigabytes.
constexpr uint32_t maxExportNames = 1u << 20;

// Every other field keeps its default, so callers get nothing but the message.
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

    // An image without an export directory, or with an empty entry, exports nothing.
    const uint32_t exportRva = layout.DirectoryRva(PeExportDirectory);
    if (exportRva == 0) return image;

    const std::optional<uint64_t> exportAt = layout.FileOffsetOf(exportRva);
    if (!exportAt || !bytes.Holds(*exportAt, exportDirectorySize)) return Problem("the export table lies outside the file");
    // Offsets 16, 20, 24 and 32 hold the ordinal base, the number of address entries, the number
    // of names and the RVA of the name pointer table.
    image.ordinalBase = *bytes.U32(*exportAt + 16);
    image.ordinalCount = *bytes.U32(*exportAt + 20);
    const uint32_t nameCount = *bytes.U32(*exportAt + 24);
    const uint32_t namesRva = *bytes.U32(*exportAt + 32);
    if (nameCount == 0) return image;
    if (nameCount > maxExportNames) return Problem("the export table names more functions than any DLL has");
    const std::optional<uint64_t> namesAt = layout.FileOffsetOf(namesRva);
    // Each entry is a 4-byte RVA; widening the count keeps nameCount × 4 from overflowing 32 bits.
    if (!namesAt || !bytes.Holds(*namesAt, uint64_t{nameCount} * 4)) return Problem("the export table lies outside the file");
    for (uint32_t i = 0; i < nameCount; ++i) {
        const std::optional<uint64_t> nameAt = layout.FileOffsetOf(*bytes.U32(*namesAt + uint64_t{i} * 4));
        std::optional<std::string> name = nameAt ? bytes.Terminated(*nameAt) : std::nullopt;
        // A single name out of place fails the whole image instead of being skipped.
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
        // An unlisted machine is shown as its number: 0x12 becomes "machine 0x0012", well inside
        // 24 bytes.
        char text[24];
        std::snprintf(text, sizeof text, "machine 0x%04X", machine);
        return text;
    }
}
