#pragma once
// The dynamic linker's cache, /etc/ld.so.cache as ldconfig writes it (glibc's "glibc-ld.so.cache"
// format 1.1): for each library name, the file the linker takes for it, in the cache's order
// (ldconfig sorts it; the linker takes the first entry that fits the program's machine).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct LdCacheEntry {
    std::string name;  // "libvulkan.so.1"
    std::string path;  // "/lib/x86_64-linux-gnu/libvulkan.so.1"
    int32_t flags = 0; // the kind and machine bits (0x0303 for an x86_64 libc6 library)
};

struct LdCache {
    std::string problem;  // empty when the bytes were read whole
    std::vector<LdCacheEntry> entries;
};

// Reads the bytes of the cache; the older "ld.so-1.7.0" format alone gives a problem, since no
// linker of glibc 2.32 or later reads it.
LdCache ReadLdCache(std::string_view bytes);
