// The ELF reader on any bytes: beyond "no crash, no read outside the bytes": a reported problem
// comes with nothing else read from the sections, every text it gives is text the bytes hold,
// and the headers read alone say what the whole reading says of them.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/binary/elf_image.hpp"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "elf_image_fuzz: %s\n", what);
    std::abort();
}

void CheckHeld(std::string_view bytes, const std::string& text) {
    if (text.find('\0') != std::string::npos) Fault("a text holding a null");
    if (bytes.find(text + '\0') == std::string_view::npos)
        Fault("a text the bytes do not hold, ended by a null");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ElfImage image = ReadElfImage(bytes);
    if (!image.problem.empty()) {
        if (!image.definedSymbols.empty() || !image.needed.empty() || image.runpath || image.rpath || image.soname)
            Fault("a problem with symbols or dynamic entries");
        return 0;
    }
    if (image.bits != 32 && image.bits != 64) Fault("an image of neither class");
    BytesInMemory source(bytes);
    const ElfImage headers = ReadElfImage(source, ElfParts::Headers);
    if (!headers.problem.empty() || headers.needed != image.needed || headers.soname != image.soname ||
        headers.hasDynamicSegment != image.hasDynamicSegment)
        Fault("the headers read alone differ from the whole reading");
    for (const std::string& name : image.definedSymbols) {
        CheckHeld(bytes, name);
        if (!image.Defines(name)) Fault("a symbol it does not find");
    }
    for (const std::string& name : image.needed) CheckHeld(bytes, name);
    for (const auto* text : {&image.runpath, &image.rpath, &image.soname})
        if (*text) CheckHeld(bytes, **text);
    return 0;
}
