#pragma once
// What a Windows executable or DLL file says about itself, read from its bytes: the machine it
// was built for and the names it exports. The file is never loaded, so nothing in it runs (a
// library's DllMain can start services or threads).
//
//     const PeImage image = ReadPeImage(ReadFileBytes("C:\\rt\\runtime.dll", limit));
//     image.problem.empty() && image.machine == PeMachineX64 && image.Exports("xrNegotiate...")

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/byte_source.hpp"

// The COFF header's machine field for the kinds that matter here.
inline constexpr uint16_t PeMachineX86 = 0x014C;
inline constexpr uint16_t PeMachineX64 = 0x8664;
inline constexpr uint16_t PeMachineArm = 0x01C4;
inline constexpr uint16_t PeMachineArm64 = 0xAA64;

// The optional header's subsystem field: a program with a window of its own, or one that runs
// in a console.
inline constexpr uint16_t PeSubsystemWindowsGui = 2;
inline constexpr uint16_t PeSubsystemWindowsCui = 3;

struct PeImage {
    std::string problem;                   // why the bytes are no PE image; empty when they are one
    uint16_t machine = 0;                  // the COFF header's machine field
    bool isDll = false;                    // IMAGE_FILE_DLL is set
    uint16_t subsystem = 0;                // the optional header's subsystem field
    // The text of the manifest resource that Windows reads when it starts a program (type
    // RT_MANIFEST, id 1, its first language); empty when there is none or the resource
    // directory is damaged, which Windows then starts the program without too.
    std::string manifest;
    std::vector<std::string> exportNames;  // the export table's names, in its (sorted) order
    std::map<std::string, std::string> forwarders;  // of the names forwarded: "OTHER.Function", "OTHER.#12"
    uint32_t ordinalBase = 0;               // the first ordinal of the export table
    uint32_t ordinalCount = 0;              // how many ordinals follow it

    // True when `name` is among the exported names, compared byte for byte as GetProcAddress
    // compares them.
    bool Exports(std::string_view name) const;
    // The forwarder of the exported `name`, nullopt when the DLL itself holds the function.
    std::optional<std::string> ForwarderOf(const std::string& name) const;
    // True when `ordinal` lies in the export table's range.
    bool ExportsOrdinal(uint32_t ordinal) const { return ordinal >= ordinalBase && ordinal - ordinalBase < ordinalCount; }
};

// Reads the DOS stub's pointer, the PE signature, the COFF and optional headers, the section
// table and, through it, the resource and export directories. Anything that lies outside the bytes or
// contradicts itself gives a `problem` (for example "no MZ signature", "the export table lies
// outside the file") and no machine or exports; a file without an export directory is a valid
// image with no exports.
PeImage ReadPeImage(std::string_view bytes);
// The same of a file, read a page at a time where its headers and tables lie.
PeImage ReadPeImage(ByteSource& source);

// "x86", "x64", "ARM", "ARM64", or "machine 0x1234" for any other value.
std::string PeMachineName(uint16_t machine);
