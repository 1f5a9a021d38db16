// Any bytes as a JSON string: what comes out is well-formed UTF-8 with no raw control
// character, and the reader reads back the text with only the bytes that are no UTF-8 replaced.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json/reader.hpp"
#include "platform/json/writer.hpp"
#include "platform/base/text.hpp"

namespace {

[[noreturn]] void Fail(const char* what, size_t size) {
    std::fprintf(stderr, "json_string_fuzz: %s (%zu bytes in)\n", what, size);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string literal = JsonString(bytes);
    for (size_t pos = 0; pos < literal.size();) {
        if (static_cast<unsigned char>(literal[pos]) < 0x20) Fail("a raw control character", size);
        const size_t length = Utf8SequenceLength(literal, pos);
        if (length == 0) Fail("bytes that are no UTF-8", size);
        pos += length;
    }
    const std::optional<JsonValue> document = ReadJson(literal);
    if (!document || document->Kind() != JsonKind::String) Fail("no string read back", size);
    const std::string expected = WellFormedUtf8(bytes);
    if (document->StringValue() != expected) Fail("another text read back", size);
    // Only bytes that begin no sequence change, each into U+FFFD: the text grows, never shrinks.
    if (expected.size() < bytes.size()) Fail("text lost", size);
    return 0;
}
