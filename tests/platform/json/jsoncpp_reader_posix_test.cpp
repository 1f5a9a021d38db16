// The table of jsoncpp_cases.hpp and the seed corpora of the JSON fuzzers, read by the real
// jsoncpp (Debian's libjsoncpp, the same 1.9.5 the OpenXR loader of tests/interop compiles in)
// and by ReadJsonAsJsoncpp: both must accept the same texts, read the same documents and
// report the same errors. Host only: the Windows build has no jsoncpp to compare with.

#include "platform/json/jsoncpp_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/json/jsoncpp_cases.hpp"
#include "tests/platform/json/jsoncpp_real.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ReadJsonAsJsoncppOnTheHost, TheTableIsWhatJsoncppSays) {
    for (const JsoncppCase& c : JsoncppCases()) {
        const JsoncppCase real = ReadWithJsoncpp(c.text);
        EXPECT_EQ(real.accepted, c.accepted) << c.label;
        EXPECT_EQ(real.result, c.result) << c.label;
    }
}

TEST(ReadJsonAsJsoncppOnTheHost, AgreesWithJsoncppOnTheFuzzCorpora) {
    int refused = 0;
    for (const char* corpus : {"json_reader", "manifest_reader"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TOLVANE_SOURCE_DIR) / "tests/fuzz/corpus" / corpus)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const JsoncppCase real = ReadWithJsoncpp(text);
            const JsoncppReading ours = ReadJsonAsJsoncpp(text);
            EXPECT_EQ(ours.accepted, real.accepted) << entry.path();
            EXPECT_EQ(ours.accepted ? RenderJsoncppDocument(ours.document) : ours.error.Formatted(), real.result)
                << entry.path();
            if (!real.accepted) ++refused;
        }
    }
    EXPECT_GT(refused, 5) << "the corpora hold texts that jsoncpp refuses";
}

}  // namespace
