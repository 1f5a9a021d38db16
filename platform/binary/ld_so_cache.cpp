/*
 * Parses the glibc 1.1 cache held in memory. It checks the signature, takes the entry count from
 * the fixed 48-byte header and bounds it against the bytes that follow. Then it reads each 24-byte
 * entry's flags and two file-relative offsets into null-terminated texts. Any failure drops what
 * was read and returns a cache holding only the problem.
 */
#include "platform/binary/ld_so_cache.hpp"

#include <cstring>

namespace {

constexpr std::string_view magic = "glibc-ld.so.cache1.1";
constexpr size_t headerSize = 48;
constexpr size_t entrySize = 24;

uint32_t U32(std::string_view bytes, size_t at) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);  // the cache is in the machine's own byte order
    return value;
}

LdCache Problem(const char* text) {
    LdCache cache;
    cache.problem = text;
    return cache;
}

}  // namespace

LdCache ReadLdCache(std::string_view bytes) {
    if (bytes.substr(0, magic.size()) != magic) {
        if (bytes.starts_with("ld.so-1.7.0")) return Problem("the cache is in the old format only");
        return Problem("no glibc-ld.so.cache signature");
    }
    if (bytes.size() < headerSize) return Problem("the header is cut short");
    const uint64_t count = U32(bytes, 20);
    // Dividing rather than multiplying keeps the check from overflowing: with 1000 bytes,
    // (1000-48)/24 gives 39 entries that fit, so a count of 40 fails.
    if (count > (bytes.size() - headerSize) / entrySize) return Problem("the entries lie outside the file");
    // Offsets count from the start of the file; a text ends at its null.
    const auto text = [&](uint32_t offset, std::string& out) {
        if (offset >= bytes.size()) return false;
        const size_t end = bytes.find('\0', offset);
        if (end == std::string_view::npos) return false;
        out.assign(bytes.substr(offset, end - offset));
        return true;
    };
    LdCache cache;
    cache.entries.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        const size_t at = headerSize + i * entrySize;
        LdCacheEntry entry;
        entry.flags = static_cast<int32_t>(U32(bytes, at));
        if (!text(U32(bytes, at + 4), entry.name) || !text(U32(bytes, at + 8), entry.path))
            return Problem("an entry's text lies outside the file");
        cache.entries.push_back(std::move(entry));
    }
    return cache;
}
