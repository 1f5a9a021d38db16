// Resident memory that one of our readers adds while it reads a document, per byte of the
// text: the process's high-water mark is reset once the text is in memory (Linux's
// /proc/self/clear_refs), and read again when the document has been read and released.
// Prints one line, "reader <reader> bytes <text size> peak <bytes> per_byte <ratio>".
//
//     json_peak_memory lenient build/bench/inputs/doc-20mb.json
//     json_peak_memory jsoncpp build/bench/inputs/members.json

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/errors.hpp"
#include "platform/json/reader.hpp"
#include "platform/json/jsoncpp_reader.hpp"

namespace {

// A field of /proc/self/status, in bytes.
long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) return std::stoll(line.substr(std::strlen(field) + 1)) * 1024;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string reader = argc == 3 ? argv[1] : "";
    if (reader != "lenient" && reader != "jsoncpp") {
        std::fprintf(stderr, "usage: json_peak_memory lenient|jsoncpp FILE\n");
        return 2;
    }
    std::string text;
    {
        std::ifstream in(argv[2], std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        text = bytes.str();
    }
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again here
    const long long before = StatusBytes("VmRSS");
    if (reader == "lenient") {
        try {
            ReadJson(text);
        } catch (const EJsonParserError&) {
            // a text that gives no document is measured up to its error
        }
    } else {
        // The nested shapes are refused at jsoncpp's depth limit, at once; they still count.
        ReadJsonAsJsoncpp(text);
    }
    const long long held = StatusBytes("VmHWM") - before;
    std::printf("reader %s bytes %zu peak %lld per_byte %.3f\n", reader.c_str(), text.size(), held,
                static_cast<double>(held) / static_cast<double>(text.size()));
    return 0;
}
