#pragma once
// The DLLs that a Windows executable or DLL names in its import tables, read from its bytes
// without loading it: those the system loads with it (the import table) and those it loads
// only when a function of theirs is first called (the delay-load table).
//
//     const PeImports imports = ReadPeImports(ReadFileBytes("C:\\rt\\runtime.dll", limit));
//     imports.problem.empty() && imports.required == {"KERNEL32.dll", "VCRUNTIME140.dll"}

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/byte_source.hpp"

// What a file takes from one DLL it imports.
struct PeImportedFunctions {
    std::vector<std::string> names;
    std::vector<uint16_t> ordinals;
};

struct PeImports {
    std::string problem;                // why the system would not load the file; empty when it would get that far
    uint16_t machine = 0;               // the COFF header's machine field
    std::vector<std::string> required;  // the import table's DLL names as written, in its order
    // For each of `required`: the functions taken from it, as the import lookup tables name
    // them (nothing for a DLL bound by an old linker without them).
    std::vector<PeImportedFunctions> functions;
    std::vector<std::string> delayed;   // the delay-load table's, likewise
    std::string delayedProblem;         // why the delay-load table was read only in part; empty when whole
    // A table held more entries than any real image (4096 DLLs, 65,536 functions), and was read
    // only that far: the system may well load it, but the lists are not all of it.
    bool cut = false;
};

// Reads the headers (as ReadPeLayout does), then the import table up to its first entry without
// a name or an address table, the end the system's loader reads to, and the delay-load table up
// to its first entry without a name. Each list holds a name once, letter case aside (the first
// spelling), and never the empty name. A damaged import table or lookup table gives a
// `problem` ("the import table lies outside the file", "an imported DLL's name lies outside the
// file", ...) and no names; a damaged delay-load table, which the system does not read when it loads the file,
// only a `delayedProblem` and the names before it.
PeImports ReadPeImports(std::string_view bytes);
// The same of a file, read a page at a time where its headers and tables lie.
PeImports ReadPeImports(ByteSource& source);
