// The KeyValues reader on any text: it never recurses, so no nesting overflows the stack; it
// ends on every input; and what it reads holds only text the input holds (quoted text aside,
// whose escapes it resolves).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/base/key_values.hpp"

namespace {

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "key_values_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const KeyValuesReading reading = ReadKeyValues(text);
    // Walk the tree without recursion, counting what it holds against the input's length.
    std::vector<const KeyValue*> pending;
    for (const KeyValue& root : reading.roots) pending.push_back(&root);
    size_t bytes = 0;
    while (!pending.empty()) {
        const KeyValue* node = pending.back();
        pending.pop_back();
        bytes += node->key.size() + node->value.size();
        if (node->isBlock && !node->value.empty()) Fault("a block with a value");
        if (!node->isBlock && !node->children.empty()) Fault("a value with children");
        for (const KeyValue& child : node->children) pending.push_back(&child);
    }
    if (bytes > size) Fault("more text than the input holds");
    return 0;
}
