#pragma once
// What an ELF shared object says about itself, read from its bytes: its class, byte order and
// machine, the symbols its dynamic symbol table defines, and what its dynamic segment asks of
// the dynamic linker (DT_NEEDED, DT_RUNPATH, DT_RPATH, DT_SONAME). The file is never loaded, so
// nothing in it runs (a library's constructors can start threads or devices), and only the
// ranges the format places are read: the headers, the dynamic segment, its texts and the
// dynamic symbols, never the code.
//
//     const ElfImage image = ReadElfImage(*OpenFileRanges("/opt/rt/libruntime.so", limit), ElfParts::WithSymbols);
//     image.problem.empty() && image.machine == ElfMachineX86_64 && image.Defines("xrNegotiate...")

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/byte_source.hpp"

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
    bool hasDynamicSegment = false;      // PT_DYNAMIC, without which the dynamic linker loads no library
    bool hasDynamicSymbols = false;      // a .dynsym section was read: definedSymbols is all of them
    std::vector<std::string> definedSymbols;  // global or weak, defined, not hidden: what dlsym finds
    std::vector<std::string> needed;     // DT_NEEDED, in order
    std::optional<std::string> runpath;  // DT_RUNPATH as written ("$ORIGIN/../lib:/opt/x")
    std::optional<std::string> rpath;    // DT_RPATH as written
    std::optional<std::string> soname;   // DT_SONAME

    // True when dlsym would find `name` among the dynamic symbols, compared byte for byte.
    bool Defines(std::string_view name) const;
};

enum class ElfParts { Headers, WithSymbols };

// Reads the ELF header, the program headers and the dynamic segment as the dynamic linker reads
// them, and with ElfParts::WithSymbols the section headers and the dynamic symbol table, in
// either class and byte order. Anything the linker would refuse, that lies outside the file or
// contradicts itself gives a `problem` ("no ELF signature", "the program headers lie outside
// the file", "the dynamic string table lies outside every loaded segment", "the section headers
// lie outside the file", ...) and nothing else. A file without program headers is an image of
// which only the header is known (`hasDynamicSegment` false), one without section headers one
// without known symbols (`hasDynamicSymbols` false). What `source` raises passes through.
ElfImage ReadElfImage(ByteSource& source, ElfParts parts);
// The same of bytes in memory, with the symbols.
ElfImage ReadElfImage(std::string_view bytes);

// "x86", "x86_64", "ARM", "AArch64", "RISC-V", or "machine 62" for any other value.
std::string ElfMachineName(uint16_t machine);
