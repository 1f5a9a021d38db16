#pragma once
// A real 64-bit little-endian library (one of the test's fakes) damaged in one of the ways the
// dynamic linker refuses, for the reader's tests, the doctor's against Debian's loader and the
// fuzzer's corpus.

#include <string>
#include <vector>

enum class ElfDamage {
    ProgramHeadersPastEnd,   // e_phoff beyond the file
    ProgramHeadersWrap,      // e_phoff + e_phnum * e_phentsize wraps around
    ProgramHeaderCountXnum,  // e_phnum 65535 (PN_XNUM)
    DynamicPastEnd,          // PT_DYNAMIC's offset and address beyond the file and every segment
    StringTableUnloaded,     // DT_STRTAB outside every PT_LOAD
    NeededWithoutNull,       // the string table at the file's last bytes, none of them a null
};

struct ElfDamageCase {
    const char* label;
    ElfDamage damage;
    const char* problem;  // what ReadElfImage says of it
};

const std::vector<ElfDamageCase>& ElfDamageCases();

// `library` with `damage` done to it.
std::string DamagedElf(std::string library, ElfDamage damage);
