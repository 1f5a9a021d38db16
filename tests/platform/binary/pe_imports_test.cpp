#include "platform/binary/pe_imports.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/binary/pe_image.hpp"
#include "platform/binary/pe_layout.hpp"
#include "tests/support/doctor_fixture.hpp"

namespace {

using Names = std::vector<std::string>;

// The linker orders a DLL's import table by where it found each import library, so a DLL the
// build makes lists the same names in another order in another checkout.
Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The functions taken from `dll`, found by its name rather than its place in the table.
const PeImportedFunctions& FunctionsFrom(const PeImports& imports, const std::string& dll) {
    const auto at = std::find(imports.required.begin(), imports.required.end(), dll);
    if (at == imports.required.end()) throw std::runtime_error(dll + " is not imported");
    return imports.functions.at(static_cast<size_t>(at - imports.required.begin()));
}

uint32_t OptionalHeader(const std::string& bytes) {
    return (static_cast<unsigned char>(bytes[0x3C]) | static_cast<unsigned char>(bytes[0x3D]) << 8) + 24;
}

// The import table's data directory of a PE32+ file set to `rva`.
std::string WithImportTableAt(std::string dll, uint32_t rva) {
    const uint32_t directory = OptionalHeader(dll) + 112 + 8;
    for (int i = 0; i < 4; ++i) dll[directory + i] = static_cast<char>((rva >> (8 * i)) & 0xFF);
    return dll;
}

TEST(ReadPeImports, ReadsTheImportTablesOfRealDlls) {
    const struct {
        std::string bytes;
        uint16_t machine;
        Names required;
        Names delayed;
    } cases[] = {
        {StubDllBytes("negotiate_x64"), PeMachineX64, {"KERNEL32.dll", "msvcrt.dll"}, {}},
        {StubDllBytes("needs_b_x86"), PeMachineX86, {"KERNEL32.dll", "msvcrt.dll", "tlvdep_b.dll"}, {}},
        {DependencyDllBytes("x64/tlvdep_a"), PeMachineX64, {"KERNEL32.dll", "msvcrt.dll", "tlvdep_b.dll"}, {}},
        {StubDllBytes("api_set_x64"), PeMachineX64, {"KERNEL32.dll", "msvcrt.dll", "api-ms-win-core-synch-l1-2-0.dll"}, {}},
        {WithDelayLoadedDll(StubDllBytes("negotiate_x86"), "later.dll"), PeMachineX86, {"KERNEL32.dll", "msvcrt.dll"},
         {"later.dll"}},
    };
    for (const auto& c : cases) {
        const PeImports imports = ReadPeImports(c.bytes);
        EXPECT_EQ(imports.problem, "");
        EXPECT_EQ(imports.machine, c.machine);
        EXPECT_EQ(Sorted(imports.required), Sorted(c.required));
        EXPECT_EQ(imports.delayed, c.delayed);
        EXPECT_EQ(imports.delayedProblem, "");
    }
}

TEST(ReadPeImports, ReadsTheFunctionsTakenFromEachDll) {
    const PeImports imports = ReadPeImports(DependencyDllBytes("x64/tlvdep_a"));
    ASSERT_EQ(imports.functions.size(), imports.required.size());
    EXPECT_EQ(FunctionsFrom(imports, "tlvdep_b.dll").names, Names{"tlvdepB"});
    EXPECT_TRUE(FunctionsFrom(imports, "tlvdep_b.dll").ordinals.empty());
    const Names& kernel = FunctionsFrom(imports, "KERNEL32.dll").names;
    EXPECT_NE(std::find(kernel.begin(), kernel.end(), "VirtualProtect"), kernel.end());
    EXPECT_EQ(FunctionsFrom(ReadPeImports(StubDllBytes("needs_b_x86")), "tlvdep_b.dll").names, Names{"tlvdepB"})
        << "PE32's narrower entries";
}

TEST(ReadPeImports, ADamagedTableIsAProblemNeverARead) {
    const std::string dll = StubDllBytes("needs_b_x64");
    // The name of the third import spelled as the first: each DLL once, letter case aside.
    std::string twice = dll;
    twice.replace(twice.find("tlvdep_b.dll"), 12, "KERNEL32.DLL");
    const PeSection lastSection = ReadPeLayout(dll).sections.back();
    ASSERT_EQ(lastSection.rawOffset + lastSection.rawSize, dll.size());
    std::string endless = dll;  // the name runs on to the end of the file
    const size_t nameAt = endless.find("tlvdep_b.dll");
    endless.replace(nameAt, std::string::npos, endless.size() - nameAt, 'x');
    const struct {
        const char* label;
        std::string bytes;
        const char* problem;
        Names required;
    } cases[] = {
        {"the same DLL twice", twice, "", {"KERNEL32.dll", "msvcrt.dll"}},
        {"a table past the end", WithImportTableAt(dll, 0x7FFFFFF0), "the import table lies outside the file", {}},
        {"a table cut by the end of the file", WithImportTableAt(dll, lastSection.virtualAddress + lastSection.rawSize - 10),
         "the import table lies outside the file", {}},
        {"a name without its end", endless, "an imported DLL's name lies outside the file or is not a name", {}},
        {"no PE image", "MZ", "no PE signature", {}},
    };
    for (const auto& c : cases) {
        const PeImports imports = ReadPeImports(c.bytes);
        EXPECT_EQ(imports.problem, c.problem) << c.label;
        EXPECT_EQ(imports.required, c.required) << c.label;
    }
}

TEST(ReadPeImports, EveryCutOfARealDllIsReadWithinItsBytes) {
    // A cut either leaves the import table whole or is reported; under the sanitizers a read
    // past a cut shows.
    const std::string dll = StubDllBytes("needs_b_x64");
    const Names whole{"KERNEL32.dll", "msvcrt.dll", "tlvdep_b.dll"};
    for (size_t size = 0; size < dll.size(); size += 7) {
        const PeImports imports = ReadPeImports(std::string_view(dll).substr(0, size));
        if (imports.problem.empty()) {
            EXPECT_EQ(imports.required, whole) << size;
        } else {
            EXPECT_TRUE(imports.required.empty()) << size;
        }
    }
}

}  // namespace
