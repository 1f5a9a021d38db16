#include "platform/binary/pe_imports.hpp"

#include <algorithm>
#include <optional>
#include <map>

#include "platform/binary/pe_layout.hpp"

namespace {

constexpr size_t importDescriptorSize = 20;
constexpr size_t delayDescriptorSize = 32;
constexpr uint32_t delayRvaBased = 1;
// Windows' own limit for a module name; a longer one names no file the system could load.
constexpr size_t maxNameBytes = 255;
// Decorated C++ names run long, but not this long.
constexpr size_t maxFunctionNameBytes = 4096;
// Sections may map the same bytes many times over, so the bytes alone do not bound a table
// that never ends; no real image imports from more than a few hundred DLLs, nor more than a
// few thousand functions.
constexpr size_t maxDescriptors = 1u << 12;
constexpr size_t maxFunctions = 1u << 16;

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// The null-terminated name at `rva`, of at most `maxBytes` bytes; nullopt when it is not in the
// file, is longer, or is empty.
std::optional<std::string> NameAt(const PeLayout& layout, const PeBytes& bytes, uint64_t rva,
                                  size_t maxBytes = maxNameBytes) {
    const std::optional<uint64_t> at = layout.FileOffsetOf(rva);
    if (!at) return std::nullopt;
    for (size_t i = 0; i <= maxBytes; ++i) {
        const std::optional<uint64_t> byte = bytes.Field(*at + i, 1);
        if (!byte) return std::nullopt;
        if (*byte == 0) {
            if (i == 0) return std::nullopt;
            return bytes.Terminated(*at);
        }
    }
    return std::nullopt;
}

// Names in their first spelling, each once letter case aside; Add gives the name's place.
class NameList {
public:
    explicit NameList(std::vector<std::string>& names) : names(names) {}
    size_t Add(std::string name) {
        const auto [place, added] = seen.emplace(AsciiLower(name), names.size());
        if (added) names.push_back(std::move(name));
        return place->second;
    }

private:
    std::vector<std::string>& names;
    std::map<std::string, size_t> seen;
};

constexpr uint64_t tableEnds = 0;
constexpr uint64_t outsideImage = ~uint64_t{0};

// A table of `descriptorSize`-byte descriptors at data directory `directory`, each naming a DLL:
// `nameRvaAt` gives the name's address of the descriptor at a file offset, tableEnds for the one
// that ends the table or outsideImage; `read` reads the rest of a descriptor, given where it is
// and its DLL's place in `names`, and returns its problem or "". Returns the problem, or "".
// A table longer than maxDescriptors is read that far and marked `cut`.
template <class NameRvaAt, class Read>
std::string ReadTable(const PeLayout& layout, const PeBytes& bytes, size_t directory, size_t descriptorSize,
                      const std::string& table, const std::string& dlls, NameRvaAt nameRvaAt, Read read,
                      std::vector<std::string>& names, bool& cut) {
    const uint32_t tableRva = layout.DirectoryRva(directory);
    if (tableRva == 0) return "";
    NameList list(names);
    for (size_t i = 0;; ++i) {
        if (i == maxDescriptors) {
            cut = true;
            return "";
        }
        const std::optional<uint64_t> at = layout.FileOffsetOf(uint64_t{tableRva} + i * descriptorSize);
        if (!at || !bytes.Holds(*at, descriptorSize)) return "the " + table + " lies outside the file";
        const uint64_t nameRva = nameRvaAt(*at);
        if (nameRva == tableEnds) return "";
        std::optional<std::string> name = nameRva == outsideImage ? std::nullopt : NameAt(layout, bytes, nameRva);
        if (!name) return dlls + " name lies outside the file or is not a name";
        if (std::string problem = read(*at, list.Add(std::move(*name))); !problem.empty()) return problem;
    }
}

// An import lookup table: one entry per function, by ordinal (the top bit set) or by the
// address of a hint and a name, up to an empty entry. `budget` counts the functions left.
std::string ReadFunctions(const PeLayout& layout, const PeBytes& bytes, uint32_t tableRva, size_t& budget,
                          PeImportedFunctions& into, bool& cut) {
    const size_t width = layout.plus ? 8 : 4;
    const uint64_t byOrdinal = uint64_t{1} << (width * 8 - 1);
    for (size_t i = 0;; ++i) {
        const std::optional<uint64_t> at = layout.FileOffsetOf(uint64_t{tableRva} + i * width);
        const std::optional<uint64_t> entry = at ? bytes.Field(*at, width) : std::nullopt;
        if (!entry) return "an import lookup table lies outside the file";
        if (*entry == 0) return "";
        if (budget == 0) {
            cut = true;
            return "";
        }
        --budget;
        if (*entry & byOrdinal) {
            into.ordinals.push_back(static_cast<uint16_t>(*entry & 0xFFFF));
            continue;
        }
        std::optional<std::string> name = NameAt(layout, bytes, (*entry & 0x7FFFFFFF) + 2, maxFunctionNameBytes);
        if (!name) return "an imported function's name lies outside the file or is not a name";
        into.names.push_back(std::move(*name));
    }
}

// The import table: IMAGE_IMPORT_DESCRIPTORs, read as the system's loader reads them, until
// one lacks its name or its address table. Each names its functions in the lookup table, or
// (written by old linkers) only in the address table, which a bound image has overwritten.
std::string ReadRequired(const PeLayout& layout, const PeBytes& bytes, PeImports& imports) {
    const auto nameRvaAt = [&](uint64_t at) -> uint64_t {
        const uint32_t nameRva = *bytes.U32(at + 12);
        return *bytes.U32(at + 16) == 0 ? tableEnds : nameRva;
    };
    size_t budget = maxFunctions;
    const auto read = [&](uint64_t at, size_t place) -> std::string {
        if (place == imports.functions.size()) imports.functions.emplace_back();
        const uint32_t lookup = *bytes.U32(at), bound = *bytes.U32(at + 4), addresses = *bytes.U32(at + 16);
        if (lookup == 0 && bound != 0) return "";
        return ReadFunctions(layout, bytes, lookup != 0 ? lookup : addresses, budget, imports.functions[place], imports.cut);
    };
    return ReadTable(layout, bytes, PeImportDirectory, importDescriptorSize, "import table", "an imported DLL's", nameRvaAt,
                     read, imports.required, imports.cut);
}

// The delay-load table: ImgDelayDescrs until one has no name. Descriptors of the first linkers
// that wrote them hold addresses rather than addresses relative to the image base.
std::string ReadDelayed(const PeLayout& layout, const PeBytes& bytes, std::vector<std::string>& names, bool& cut) {
    const auto nameRvaAt = [&](uint64_t at) -> uint64_t {
        const uint64_t name = *bytes.U32(at + 4);
        if (name == 0 || (*bytes.U32(at) & delayRvaBased)) return name;
        return name < layout.imageBase ? outsideImage : name - layout.imageBase;
    };
    const auto read = [](uint64_t, size_t) { return std::string(); };
    return ReadTable(layout, bytes, PeDelayImportDirectory, delayDescriptorSize, "delay-load table", "a delay-loaded DLL's",
                     nameRvaAt, read, names, cut);
}

}  // namespace

namespace {

PeImports Read(const PeBytes& bytes) {
    PeImports imports;
    const PeLayout layout = ReadPeLayout(bytes);
    if (!layout.problem.empty()) {
        imports.problem = layout.problem;
        return imports;
    }
    imports.problem = ReadRequired(layout, bytes, imports);
    if (!imports.problem.empty()) {
        imports.required.clear();
        imports.functions.clear();
        return imports;
    }
    imports.machine = layout.machine;
    imports.delayedProblem = ReadDelayed(layout, bytes, imports.delayed, imports.cut);
    return imports;
}

}  // namespace

PeImports ReadPeImports(std::string_view data) { return Read(PeBytes(data)); }

PeImports ReadPeImports(ByteSource& source) { return Read(PeBytes(source)); }
