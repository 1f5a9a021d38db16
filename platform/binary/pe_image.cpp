/*
 * Builds a PeImage from the layout that ReadPeLayout derives from the bytes. It copies the header
 * fields, looks up the program manifest through the three-level resource tree, then walks the
 * export directory's name, ordinal and address arrays. Exports whose address falls inside the
 * directory itself are kept as forwarders. A failed layout, or an export array or name outside the
 * file, returns an image holding only the problem, while a damaged resource tree only leaves the
 * manifest empty. Both public readers share one path through PeBytes, over memory or a ByteSource.
 */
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
    // A directory's counts of named and id entries sit at bytes 12 and 14; its 8-byte entries
    // start at byte 16, each a name-or-id word followed by an offset word.
    const std::optional<uint32_t> named = bytes.U16(directory + 12), ids = bytes.U16(directory + 14);
    if (!named || !ids) return std::nullopt;
    for (uint32_t i = 0; i < *named + *ids; ++i) {
        const uint64_t entry = directory + 16 + uint64_t{i} * 8;
        const std::optional<uint32_t> name = bytes.U32(entry), offset = bytes.U32(entry + 4);
        if (!name || !offset) return std::nullopt;
        // With no id the first entry is taken, named or not; with an id, named entries, whose high
        // bit is set, never match.
        if (!id || ((*name & highBit) == 0 && *name == *id)) return *offset;
    }
    return std::nullopt;
}

// Three levels, each found by its own rule: type, id, then whichever language comes first.
std::string ManifestResource(const PeBytes& bytes, const PeLayout& layout) {
    const uint32_t resourceRva = layout.DirectoryRva(PeResourceDirectory);
    const std::optional<uint64_t> root = resourceRva == 0 ? std::nullopt : layout.FileOffsetOf(resourceRva);
    if (!root) return "";
    const std::optional<uint32_t> levels[] = {manifestType, programManifestId, std::nullopt};
    uint64_t at = *root;
    for (size_t level = 0; level < 3; ++level) {
        const std::optional<uint32_t> offset = ResourceEntry(bytes, at, levels[level]);
        const bool last = level == 2;
        // The first two levels must lead to subdirectories (high bit set) and the third to a data
        // entry (high bit clear); anything else means no manifest. Offsets in the tree count from
        // the root directory, not the file.
        if (!offset || ((*offset & highBit) != 0) == last) return "";
        at = *root + (*offset & ~highBit);
    }
    const std::optional<uint32_t> dataRva = bytes.U32(at), size = bytes.U32(at + 4);
    if (!dataRva || !size || *size > maxManifestSize) return "";
    // The data entry holds an address relative to the image, unlike the tree's own offsets, so it
    // goes through the section table.
    const std::optional<uint64_t> text = layout.FileOffsetOf(*dataRva);
    if (!text) return "";
    return bytes.Range(*text, *size).value_or("");
}

PeImage Problem(const std::string& text) {
    PeImage image;
    image.problem = text;
    return image;
}

}  // namespace

std::optional<std::string> PeImage::ForwarderOf(const std::string& name) const {
    const auto found = forwarders.find(name);
    if (found == forwarders.end()) return std::nullopt;
    return found->second;
}

bool PeImage::Exports(std::string_view name) const {
    return std::find(exportNames.begin(), exportNames.end(), name) != exportNames.end();
}

namespace {

PeImage Read(const PeBytes& bytes) {
    const PeLayout layout = ReadPeLayout(bytes);
    if (!layout.problem.empty()) return Problem(layout.problem);
    PeImage image;
    image.machine = layout.machine;
    image.isDll = layout.isDll;
    image.subsystem = layout.subsystem;
    image.manifest = ManifestResource(bytes, layout);

    // An image without an export directory, or with an empty entry, exports nothing.
    const uint32_t exportRva = layout.DirectoryRva(PeExportDirectory);
    if (exportRva == 0) return image;

    const std::optional<uint64_t> exportAt = layout.FileOffsetOf(exportRva);
    // The fields below are dereferenced directly, relying on this check having covered all 40
    // bytes of the directory.
    if (!exportAt || !bytes.Holds(*exportAt, exportDirectorySize)) return Problem("the export table lies outside the file");
    image.ordinalBase = *bytes.U32(*exportAt + 16);
    image.ordinalCount = *bytes.U32(*exportAt + 20);
    const uint32_t nameCount = *bytes.U32(*exportAt + 24);
    const uint32_t functionsRva = *bytes.U32(*exportAt + 28);
    const uint32_t namesRva = *bytes.U32(*exportAt + 32);
    const uint32_t ordinalsRva = *bytes.U32(*exportAt + 36);
    // A directory with no names still yields its ordinal range.
    if (nameCount == 0) return image;
    if (nameCount > maxExportNames) return Problem("the export table names more functions than any DLL has");
    const std::optional<uint64_t> namesAt = layout.FileOffsetOf(namesRva);
    if (!namesAt || !bytes.Holds(*namesAt, uint64_t{nameCount} * 4)) return Problem("the export table lies outside the file");
    // An export whose address lies inside the export directory is a forwarder, the text
    // "OTHER.Function" (or "OTHER.#12"), which the system follows to the other DLL.
    const uint64_t directoryEnd = uint64_t{exportRva} + layout.DirectorySize(PeExportDirectory);
    const std::optional<uint64_t> functionsAt = layout.FileOffsetOf(functionsRva);
    const std::optional<uint64_t> ordinalsAt = layout.FileOffsetOf(ordinalsRva);
    for (uint32_t i = 0; i < nameCount; ++i) {
        // Each name pointer is dereferenced directly since the check above covered nameCount
        // four-byte slots; it holds the image-relative address of a null-terminated name.
        const std::optional<uint64_t> nameAt = layout.FileOffsetOf(*bytes.U32(*namesAt + uint64_t{i} * 4));
        std::optional<std::string> name = nameAt ? bytes.Terminated(*nameAt) : std::nullopt;
        if (!name) return Problem("the export table lies outside the file");
        // The ordinal array maps the i-th name to an index into the address array; a missing
        // array, or an index at or past ordinalCount, leaves no address, and the name is still
        // listed, just never as a forwarder.
        const std::optional<uint32_t> index = ordinalsAt ? bytes.U16(*ordinalsAt + uint64_t{i} * 2) : std::nullopt;
        const std::optional<uint32_t> address =
            index && functionsAt && *index < image.ordinalCount ? bytes.U32(*functionsAt + uint64_t{*index} * 4) : std::nullopt;
        // For a directory at 0x5000 of size 0x200, any address from 0x5000 through 0x51FF is read
        // as forwarder text.
        if (address && *address >= exportRva && *address < directoryEnd) {
            const std::optional<uint64_t> forwardAt = layout.FileOffsetOf(*address);
            std::optional<std::string> forward = forwardAt ? bytes.Terminated(*forwardAt) : std::nullopt;
            if (!forward) return Problem("an export's forwarder lies outside the file");
            image.forwarders.emplace(*name, std::move(*forward));
        }
        image.exportNames.push_back(std::move(*name));
    }
    return image;
}

}  // namespace

PeImage ReadPeImage(std::string_view data) { return Read(PeBytes(data)); }

PeImage ReadPeImage(ByteSource& source) { return Read(PeBytes(source)); }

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
        // The widest text, such as "machine 0x1234", is 14 characters, which with its null fits
        // the 24-byte buffer.
        std::snprintf(text, sizeof text, "machine 0x%04X", machine);
        return text;
    }
}
