// The reader of the dynamic linker's cache on any bytes: no read outside them, a problem comes
// with no entries, and every name and path it gives is text the bytes hold, ended by a null.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/binary/ld_so_cache.hpp"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "ld_so_cache_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const LdCache cache = ReadLdCache(bytes);
    if (!cache.problem.empty() && !cache.entries.empty()) Fault("a problem with entries");
    if (cache.entries.size() > size / 24) Fault("more entries than the bytes can hold");
    for (const LdCacheEntry& entry : cache.entries)
        for (const std::string* text : {&entry.name, &entry.path})
            if (bytes.find(*text + '\0') == std::string_view::npos) Fault("a text the bytes do not hold");
    return 0;
}
