#include "platform/base/pe_imports.hpp"

#include <algorithm>
#include <optional>
#include <set>

#include "platform/base/pe_layout.hpp"

namespace {

constexpr size_t importDescriptorSize = 20;
constexpr size_t delayDescriptorSize = 32;
constexpr uint32_t delayRvaBased = 1;
// Windows' own limit for a module name; a longer one names no file the system could load.
constexpr size_t maxNameBytes = 255;
// Sections may map the same bytes many times over, so the bytes alone do not bound a table
// that never ends; no real image imports from more than a few hundred DLLs.
constexpr size_t maxDescriptors = 1u << 12;

std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

// The null-terminated name at `rva`, of at most maxNameBytes bytes; nullopt when it is not in
// the file, is longer, or is empty.
std::optional<std::string> NameAt(const PeLayout& layout, const PeBytes& bytes, uint64_t rva) {
    const std::optional<uint64_t> at = layout.FileOffsetOf(rva);
    if (!at) return std::nullopt;
    for (size_t i = 0; i <= maxNameBytes; ++i) {
        const std::optional<uint64_t> byte = bytes.Field(*at + i, 1);
        if (!byte) return std::nullopt;
        if (*byte == 0) {
            if (i == 0) return std::nullopt;
            return bytes.Terminated(*at);
        }
    }
    return std::nullopt;
}

class NameList {
public:
    explicit NameList(std::vector<std::string>& names) : names(names) {}
    void Add(std::string name) {
        if (seen.insert(AsciiLower(name)).second) names.push_back(std::move(name));
    }

private:
    std::vector<std::string>& names;
    std::set<std::string> seen;
};

// The import table: IMAGE_IMPORT_DESCRIPTORs, read as the system's loader reads them, until
// one lacks its name or its address table. Returns the problem, or "".
std::string ReadRequired(const PeLayout& layout, const PeBytes& bytes, std::vector<std::string>& names) {
    const uint32_t tableRva = layout.DirectoryRva(PeImportDirectory);
    if (tableRva == 0) return "";
    NameList list(names);
    for (size_t i = 0;; ++i) {
        if (i == maxDescriptors) return "the import table has no end";
        const std::optional<uint64_t> at = layout.FileOffsetOf(uint64_t{tableRva} + i * importDescriptorSize);
        if (!at || !bytes.Holds(*at, importDescriptorSize)) return "the import table lies outside the file";
        const uint32_t nameRva = *bytes.U32(*at + 12);
        const uint32_t addressTableRva = *bytes.U32(*at + 16);
        if (nameRva == 0 || addressTableRva == 0) return "";
        std::optional<std::string> name = NameAt(layout, bytes, nameRva);
        if (!name) return "an imported DLL's name lies outside the file or is not a name";
        list.Add(std::move(*name));
    }
}

// The delay-load table: ImgDelayDescrs until one has no name. Descriptors of the first linkers
// that wrote them hold addresses rather than addresses relative to the image base.
std::string ReadDelayed(const PeLayout& layout, const PeBytes& bytes, std::vector<std::string>& names) {
    const uint32_t tableRva = layout.DirectoryRva(PeDelayImportDirectory);
    if (tableRva == 0) return "";
    NameList list(names);
    for (size_t i = 0;; ++i) {
        if (i == maxDescriptors) return "the delay-load table has no end";
        const std::optional<uint64_t> at = layout.FileOffsetOf(uint64_t{tableRva} + i * delayDescriptorSize);
        if (!at || !bytes.Holds(*at, delayDescriptorSize)) return "the delay-load table lies outside the file";
        const uint32_t attributes = *bytes.U32(*at);
        uint64_t nameRva = *bytes.U32(*at + 4);
        if (nameRva == 0) return "";
        if (!(attributes & delayRvaBased)) {
            if (nameRva < layout.imageBase) return "a delay-loaded DLL's name lies outside the image";
            nameRva -= layout.imageBase;
        }
        std::optional<std::string> name = NameAt(layout, bytes, nameRva);
        if (!name) return "a delay-loaded DLL's name lies outside the file or is not a name";
        list.Add(std::move(*name));
    }
}

}  // namespace

PeImports ReadPeImports(std::string_view data) {
    PeImports imports;
    const PeLayout layout = ReadPeLayout(data);
    if (!layout.problem.empty()) {
        imports.problem = layout.problem;
        return imports;
    }
    const PeBytes bytes(data);
    imports.problem = ReadRequired(layout, bytes, imports.required);
    if (!imports.problem.empty()) {
        imports.required.clear();
        return imports;
    }
    imports.machine = layout.machine;
    imports.delayedProblem = ReadDelayed(layout, bytes, imports.delayed);
    return imports;
}
