// ReadJsonAsJsoncpp against the real jsoncpp on any bytes: both accept the same texts, read the
// same documents and report the same error, place and words.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/json/jsoncpp_reader.hpp"
#include "tests/platform/json/jsoncpp_real.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every rule is reached by short texts; long ones would only fill memory with jsoncpp's
    // values (several times ours) until the run's limit.
    if (size > (1u << 16)) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const JsoncppCase real = ReadWithJsoncpp(text);
    const JsoncppReading ours = ReadJsonAsJsoncpp(text);
    const std::string result = ours.accepted ? RenderJsoncppDocument(ours.document) : ours.error.Formatted();
    if (ours.accepted != real.accepted || result != real.result) {
        std::fprintf(stderr, "jsoncpp_reader_fuzz: jsoncpp says %s\n%s\nours says %s\n%s\n",
                     real.accepted ? "accepted" : "refused", real.result.c_str(), ours.accepted ? "accepted" : "refused",
                     result.c_str());
        std::abort();
    }
    return 0;
}
