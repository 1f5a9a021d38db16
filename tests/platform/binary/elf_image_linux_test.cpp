/*
 * Checks what ReadElfImage reads from shared libraries: the ones the test build makes, the
 * system's C library and OpenXR loader, bare headers written by hand, and damaged or truncated
 * copies. Each test compares the filled ElfImage fields, or the exact problem text, with what the
 * bytes hold. CountingSource wraps a ByteSource and adds up the bytes each read returns, so tests
 * can bound how much a parse pulls from a file. Tests on system files skip when nothing is at the
 * Debian x86_64 path. The last tests parse the machine's /etc/ld.so.cache with ReadLdCache and
 * compare its entry count with the first word printed by ldconfig -p.
 */
#include "platform/binary/elf_image.hpp"

#include <gtest/gtest.h>

#include "platform/os/file_ops.hpp"
#include "tests/support/damaged_elf.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// A path that cannot be opened gives an empty string, because the stream copies nothing. Later
// tests read that as "no such file": bits stays 0, or the cache test skips.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// TEST_SO_DIR comes from the build and names the directory where it placed the test libraries.
std::string FakeBytes(const char* name) { return FileBytes(std::string(TEST_SO_DIR) + "/" + name); }

// Each case names one symbol the library must define dynamically and one it must not report. That
// second symbol is either static or only imported, as strncpy is in the helper library. `needed`
// lists the libraries in the order the image records them.
TEST(ReadElfImage, ReadsTheLibrariesTheTestBuilt) {
    const struct {
        const char* file;
        const char* defined;
        const char* notDefined;
        std::vector<std::string> needed;
        std::optional<std::string> runpath;
    } cases[] = {
        {"fake_alpha.so", "xrNegotiateLoaderRuntimeInterface", "FakeGetSystem", {"libc.so.6"}, std::nullopt},
        {"fake_plain.so", "xrStubOtherFunction", "xrNegotiateLoaderRuntimeInterface", {}, std::nullopt},
        {"fake_needs_helper.so", "xrNegotiateLoaderRuntimeInterface", "tolvane_helper_value",
         {"libtolvane_helper.so", "libc.so.6"}, "$ORIGIN/helpers"},
        {"libtolvane_helper.so", "tolvane_helper_value", "strncpy", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        const ElfImage image = ReadElfImage(FakeBytes(c.file));
        EXPECT_EQ(image.problem, "") << c.file;
        // The fake libraries are built with the test, so their class matches this process's
        // pointer width: 64 bits gives 64.
        EXPECT_EQ(image.bits, static_cast<int>(sizeof(void*) * 8)) << c.file;
        EXPECT_EQ(image.type, ElfTypeShared) << c.file;
#if defined(__x86_64__)
        EXPECT_EQ(image.machine, ElfMachineX86_64) << c.file;
#endif
        EXPECT_TRUE(image.hasDynamicSymbols) << c.file;
        EXPECT_TRUE(image.Defines(c.defined)) << c.file;
        EXPECT_FALSE(image.Defines(c.notDefined)) << c.file << ": static, or only imported";
        EXPECT_EQ(image.needed, c.needed) << c.file;
        EXPECT_EQ(image.runpath, c.runpath) << c.file;
        // The $ORIGIN path of the helper-using library must appear as runpath, and no library here
        // has an rpath.
        EXPECT_EQ(image.rpath, std::nullopt) << c.file;
    }
    // Only the helper library is checked for its soname.
    EXPECT_EQ(ReadElfImage(FakeBytes("libtolvane_helper.so")).soname, "libtolvane_helper.so");
}

TEST(ReadElfImage, ReadsTheSystemsOwnLibraries) {
    // The C library is 32- or 64-bit as we are, and defines what every program calls.
    const ElfImage libc = ReadElfImage(FileBytes("/lib/x86_64-linux-gnu/libc.so.6"));
    // An empty read gives bits 0, and that stands for "no library here".
    if (libc.bits == 0) GTEST_SKIP() << "no x86_64 C library at the Debian path";
    EXPECT_EQ(libc.problem, "");
    EXPECT_TRUE(libc.Defines("malloc"));
    EXPECT_EQ(libc.soname, "libc.so.6");
    // The loader must define the application-facing call but not the negotiation function that
    // runtimes export.
    const ElfImage loader = ReadElfImage(FileBytes("/usr/lib/x86_64-linux-gnu/libopenxr_loader.so.1"));
    EXPECT_TRUE(loader.Defines("xrCreateInstance"));
    EXPECT_FALSE(loader.Defines("xrNegotiateLoaderRuntimeInterface"));
}

TEST(ReadElfImage, ReadsTheOtherClassAndByteOrderFromTheHeader) {
    // A header alone: the class, order and machine are known, the sections are not there.
    std::string header32("\x7F" "ELF\x01\x01\x01", 7);
    // 52 bytes is the full ELF32 header, and bytes 4 to 6 give class 1, little-endian order and
    // version 1. The 16-bit type and machine fields start at 16 and 18, so their low bytes come
    // first.
    header32.resize(52, '\0');
    header32[16] = 3, header32[18] = 3;  // ET_DYN, EM_386
    const ElfImage i386 = ReadElfImage(header32);
    EXPECT_EQ(i386.problem, "");
    EXPECT_EQ(i386.bits, 32);
    EXPECT_EQ(i386.machine, ElfMachineX86);
    // The section header offset stays zero, yet the header alone is no problem; it only yields no
    // dynamic symbols.
    EXPECT_FALSE(i386.hasDynamicSymbols);

    std::string header64("\x7F" "ELF\x02\x02\x01", 7);
    header64.resize(64, '\0');
    // In this big-endian header, each 16-bit field's low byte sits one past its start: type at 17,
    // machine at 19.
    header64[17] = 3, header64[19] = static_cast<char>(ElfMachineAarch64);
    const ElfImage big = ReadElfImage(header64);
    EXPECT_EQ(big.bits, 64);
    EXPECT_TRUE(big.bigEndian);
    EXPECT_EQ(big.type, ElfTypeShared);
    EXPECT_EQ(big.machine, ElfMachineAarch64);
}

TEST(ReadElfImage, SaysWhyBytesAreNoImage) {
    const std::string so = FakeBytes("fake_alpha.so");
    std::string badClass = so;
    // Byte 4 is the ELF class, and 7 is neither 1 (32-bit) nor 2 (64-bit).
    badClass[4] = 7;
    std::string farSections = so;
    // Offset 40 holds a 64-bit header's section-header offset. With last byte 0x70, read
    // little-endian, the value points far past the file.
    farSections.replace(40, 8, std::string("\x00\x00\x00\x00\x00\x00\x00\x70", 8));
    const struct {
        const char* label;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"an empty file", "", "no ELF signature"},
        {"a Windows DLL", "MZ\x90", "no ELF signature"},
        {"a text file", "{\"file_format_version\": \"1.0.0\"}", "no ELF signature"},
        {"an unknown class", badClass, "the ELF class is neither 32 nor 64 bits"},
        {"cut inside the header", so.substr(0, 40), "the ELF header is cut short"},
        {"sections past the end", farSections, "the section headers lie outside the file"},
        {"cut before the section headers", so.substr(0, so.size() - 100), "the section headers lie outside the file"},
    };
    // The label is streamed with each failure, so a failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(ReadElfImage(c.bytes).problem, c.problem) << c.label;
}

TEST(ReadElfImage, EveryCutOfARealLibraryIsReadWithinItsBytes) {
    // Under the sanitizers a read past a cut shows; a cut short of the section headers is reported.
    const std::string so = FakeBytes("fake_needs_helper.so");
    // Cuts are taken every 7 bytes and always stop short of the whole file. Only cuts of at least
    // 64 bytes, the ELF64 header, must report a problem. Smaller cuts only have to stay within
    // their bytes.
    for (size_t size = 0; size < so.size(); size += 7) {
        const ElfImage image = ReadElfImage(std::string_view(so).substr(0, size));
        if (size >= 64) {
            EXPECT_NE(image.problem, "") << size;
        }
    }
}

TEST(ReadElfImage, RefusesWhatTheDynamicLinkerRefuses) {
    const std::string so = FakeBytes("fake_alpha.so");
    // Each damage is checked twice: once through the whole-string reader and once through
    // BytesInMemory with headers only. Both must name the same problem.
    for (const ElfDamageCase& c : ElfDamageCases()) {
        const std::string damaged = DamagedElf(so, c.damage);
        EXPECT_EQ(ReadElfImage(damaged).problem, c.problem) << c.label;
        BytesInMemory source(damaged);
        EXPECT_EQ(ReadElfImage(source, ElfParts::Headers).problem, c.problem) << c.label << ", headers alone";
    }
}

// Counts what a reader asks of a file.
class CountingSource : public ByteSource {
public:
    // Only a reference is held, so the wrapped source must outlive the CountingSource.
    explicit CountingSource(ByteSource& inner) : inner(inner) {}
    uint64_t Size() const override { return inner.Size(); }
    std::string Read(uint64_t offset, uint64_t size) override {
        std::string bytes = inner.Read(offset, size);
        // Counts the bytes actually returned, which can be fewer than asked for near the end.
        read += bytes.size();
        return bytes;
    }
    uint64_t read = 0;

private:
    ByteSource& inner;
};

TEST(ReadElfImage, ReadsOnlyWhatTheFormatPlaces) {
    const std::string path = "/lib/x86_64-linux-gnu/libc.so.6";
    if (!FileExists(path)) GTEST_SKIP() << "no x86_64 C library at the Debian path";
    // A headers-only pass over libc must find the dynamic segment and its needed list in under 8
    // KiB. Adding symbols must still stay under a quarter of the file.
    const auto file = OpenFileRanges(path, uint64_t{16} << 20);
    CountingSource headers(*file);
    const ElfImage image = ReadElfImage(headers, ElfParts::Headers);
    EXPECT_EQ(image.problem, "");
    EXPECT_TRUE(image.hasDynamicSegment);
    EXPECT_FALSE(image.needed.empty());
    EXPECT_LT(headers.read, 8192u) << "of " << file->Size() << " bytes";
    CountingSource symbols(*file);
    EXPECT_TRUE(ReadElfImage(symbols, ElfParts::WithSymbols).Defines("malloc"));
    EXPECT_LT(symbols.read, file->Size() / 4);
}

TEST(ReadElfImage, APseudoFileIsNoLibraryAndIsNotReadOn) {
    // /proc/self/pagemap says it is empty and gives eight bytes per page of the address space.
    const auto file = OpenFileRanges("/proc/self/pagemap", uint64_t{16} << 20);
    CountingSource source(*file);
    // A read count of zero shows the reader takes Size() at its word and probes no byte of an
    // empty file.
    EXPECT_EQ(ReadElfImage(source, ElfParts::WithSymbols).problem, "no ELF signature");
    EXPECT_EQ(source.read, 0u);
}

TEST(ElfMachineName, NamesTheMachinesPeopleKnow) {
    EXPECT_EQ(ElfMachineName(ElfMachineX86_64), "x86_64");
    EXPECT_EQ(ElfMachineName(ElfMachineAarch64), "AArch64");
    EXPECT_EQ(ElfMachineName(ElfMachineX86), "x86");
    // A machine without a known name is shown as its decimal number.
    EXPECT_EQ(ElfMachineName(8), "machine 8");
}

}  // namespace

#include "platform/binary/ld_so_cache.hpp"

namespace {

TEST(ReadLdCache, ReadsTheMachinesCacheAsLdconfigListsIt) {
    const std::string bytes = FileBytes("/etc/ld.so.cache");
    if (bytes.empty()) GTEST_SKIP() << "no /etc/ld.so.cache";
    const LdCache cache = ReadLdCache(bytes);
    EXPECT_EQ(cache.problem, "");
    // The C library is in every cache, where ldconfig -p puts it.
    const auto libc = std::find_if(cache.entries.begin(), cache.entries.end(),
                                   [](const LdCacheEntry& entry) { return entry.name == "libc.so.6"; });
    // The C library's entry must exist and its path must end in the same file name.
    ASSERT_NE(libc, cache.entries.end());
    EXPECT_TRUE(libc->path.ends_with("/libc.so.6")) << libc->path;
    FILE* listing = popen("/sbin/ldconfig -p", "r");
    ASSERT_NE(listing, nullptr);
    char first[256] = {};
    EXPECT_NE(fgets(first, sizeof first, listing), nullptr);
    pclose(listing);
    // Only the text before the first space of ldconfig -p's first line is used. It must equal the
    // number of entries read.
    EXPECT_EQ(std::string(first).substr(0, std::string(first).find(' ')), std::to_string(cache.entries.size()))
        << "ldconfig -p counts " << first;
}

TEST(ReadLdCache, SaysWhyBytesAreNoCache) {
    // The checks go in order: no signature at all, only the old format's signature, then the new
    // signature with nothing after it.
    EXPECT_EQ(ReadLdCache("").problem, "no glibc-ld.so.cache signature");
    EXPECT_EQ(ReadLdCache("ld.so-1.7.0").problem, "the cache is in the old format only");
    EXPECT_EQ(ReadLdCache("glibc-ld.so.cache1.1").problem, "the header is cut short");
    const std::string bytes = FileBytes("/etc/ld.so.cache");
    if (bytes.size() > 100) {
        // 100 bytes of a real cache keeps the header but not all its entries, which must be
        // reported.
        EXPECT_NE(ReadLdCache(bytes.substr(0, 100)).problem, "") << "entries cut off";
    }
}

}  // namespace
