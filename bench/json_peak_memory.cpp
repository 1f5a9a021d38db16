// Peak bytes that our reader holds at once while it reads a document, per byte of the text:
// every allocation is counted through a replaced global operator new. Prints one line,
// "bytes <text size> peak <bytes> per_byte <ratio>".
//
//     json_peak_memory build/bench/doc-20mb.json

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "platform/base/json_reader.hpp"

namespace {

size_t live = 0, peak = 0;

// Each block carries its size in front, so that delete can count it off.
constexpr size_t header = alignof(std::max_align_t);

void* Allocate(size_t size) {
    void* block = std::malloc(size + header);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    live += size;
    if (live > peak) peak = live;
    return static_cast<char*>(block) + header;
}

void Release(void* pointer) noexcept {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - header;
    live -= *static_cast<size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Release(pointer); }

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: json_peak_memory FILE\n");
        return 2;
    }
    std::string text;
    {
        std::ifstream in(argv[1], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        text = bytes.str();
    }
    const size_t before = live;
    peak = live;
    {
        std::optional<JsonValue> document = ReadJson(text);
        if (!document) return 1;
    }
    const size_t held = peak - before;
    std::printf("bytes %zu peak %zu per_byte %.3f\n", text.size(), held,
                static_cast<double>(held) / static_cast<double>(text.size()));
    return 0;
}
