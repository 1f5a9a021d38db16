// The PE reader on any bytes: beyond "no crash, no read outside the bytes": a reported problem
// comes with nothing else, and every export name it gives is text the bytes hold.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/binary/pe_image.hpp"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "pe_image_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PeImage image = ReadPeImage(bytes);
    if (!image.problem.empty() && (image.machine != 0 || !image.exportNames.empty() || image.isDll))
        Fault("a problem with a machine or exports");
    for (const std::string& name : image.exportNames) {
        if (name.find('\0') != std::string::npos) Fault("a name holding a null");
        if (bytes.find(std::string_view(name.data(), name.size()) ) == std::string_view::npos) Fault("a name the bytes do not hold");
        if (!image.Exports(name)) Fault("an export it does not find");
    }
    return 0;
}
