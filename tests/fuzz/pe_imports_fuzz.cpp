// The import reader on any bytes: beyond "no crash, no read outside the bytes, no hang": a
// problem comes with no names, and every name is non-empty text the bytes hold, at most 255
// bytes long, listed once letter case aside; each DLL has its list of functions, whose names the
// bytes hold; the machine is the one the header reader reads.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/binary/pe_image.hpp"
#include "platform/binary/pe_imports.hpp"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "pe_imports_fuzz: %s\n", what);
    std::abort();
}

void CheckNames(const std::vector<std::string>& names, std::string_view bytes) {
    std::set<std::string> seen;
    for (const std::string& name : names) {
        if (name.empty() || name.size() > 255) Fault("a name of no length or past 255 bytes");
        if (name.find('\0') != std::string::npos) Fault("a name holding a null");
        if (bytes.find(name + '\0') == std::string_view::npos) Fault("a name the bytes do not hold");
        std::string lower = name;
        for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (!seen.insert(lower).second) Fault("a name listed twice");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PeImports imports = ReadPeImports(bytes);
    if (!imports.problem.empty()) {
        if (imports.machine != 0 || !imports.required.empty() || !imports.delayed.empty())
            Fault("a problem with a machine or names");
        return 0;
    }
    const PeImage image = ReadPeImage(bytes);
    if (image.problem.empty() && image.machine != imports.machine) Fault("another machine than the header reader's");
    CheckNames(imports.required, bytes);
    CheckNames(imports.delayed, bytes);
    if (imports.functions.size() != imports.required.size()) Fault("functions for another number of DLLs");
    for (const PeImportedFunctions& functions : imports.functions)
        for (const std::string& name : functions.names)
            if (name.empty() || bytes.find(name + '\0') == std::string_view::npos) Fault("a function name the bytes do not hold");
    return 0;
}
