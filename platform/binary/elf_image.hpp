#pragma once
// What an ELF shared object says about itself, read from its bytes: its class, byte order and
// machine, the symbols its dynamic symbol table defines, and what its dynamic section asks of
// the dynamic linker (DT_NEEDED, DT_RUNPATH, DT_RPATH, DT_SONAME). The file is never loaded, so
// nothing in it runs (a library's constructors can start threads or devices).
//
//     const ElfImage image = ReadElfImage(ReadFileBytes("/opt/rt/libruntime.so", limit));
//     image.problem.empty() && image.machine == ElfMachineX86_64 && image.Defines("xrNegotiate...")

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint16_t ElfMachineX86 = 3;
inline constexpr uint16_t ElfMachineArm = 40;
inline constexpr uint16_t ElfMachineX86_64 = 62;
inline constexpr uint16_t ElfMachineAarch64 = 183;
inline constexpr uint16_t ElfMachineRiscV = 243;

inline constexpr uint16_t ElfTypeExecutable = 2;
inline constexpr uint16_t ElfTypeShared = 3;

struct ElfImage {
    std::string problem;  // why the bytes are no ELF file we can read; empty when they are one
    int bits = 0;         // 32 or 64 (EI_CLASS)
    bool bigEndian = false;
    uint16_t type = 0;     // e_type: ElfTypeShared for a library (and a position-independent program)
    uint16_t machine = 0;  // e_machine
    bool hasDynamicSymbols = false;      // a .dynsym section was found: definedSymbols is all of them
    std::vector<std::string> definedSymbols;  // global or weak, defined, not hidden: what dlsym finds
    std::vector<std::string> needed;     // DT_NEEDED, in order
    std::optional<std::string> runpath;  // DT_RUNPATH as written ("$ORIGIN/../lib:/opt/x")
    std::optional<std::string> rpath;    // DT_RPATH as written
    std::optional<std::string> soname;   // DT_SONAME

    // True when dlsym would find `name` among the dynamic symbols, compared byte for byte.
    bool Defines(std::string_view name) const;
};

// Reads the ELF header, the section headers, the dynamic symbol table and the dynamic section,
// in either class and byte order. Anything that lies outside the bytes or contradicts itself
// gives a `problem` ("no ELF signature", "the section headers lie outside the file", ...) and
// nothing else; a file without section headers is a valid image of which only the header is
// known (`hasDynamicSymbols` false).
ElfImage ReadElfImage(std::string_view bytes);

// "x86", "x86_64", "ARM", "AArch64", "RISC-V", or "machine 62" for any other value.
std::string ElfMachineName(uint16_t machine);
