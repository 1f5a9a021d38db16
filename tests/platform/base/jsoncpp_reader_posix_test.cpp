// The table of jsoncpp_cases.hpp and the seed corpora of the JSON fuzzers, read by the real
// jsoncpp (Debian's libjsoncpp, the same 1.9.5 the OpenXR loader of tests/interop compiles in)
// and by ReadJsonAsJsoncpp: both must accept the same texts, read the same documents and
// report the same errors. Host only: the Windows build has no jsoncpp to compare with.

#include "platform/base/jsoncpp_reader.hpp"

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/platform/base/jsoncpp_cases.hpp"

namespace {

namespace fs = std::filesystem;

std::string Render(const Json::Value& value) {
    switch (value.type()) {
    case Json::nullValue: return "null";
    case Json::booleanValue: return value.asBool() ? "true" : "false";
    case Json::intValue: return std::to_string(value.asLargestInt());
    case Json::uintValue: return std::to_string(value.asLargestUInt());
    case Json::realValue: return RenderJsoncppReal(value.asDouble());
    case Json::stringValue: return "\"" + value.asString() + "\"";
    case Json::arrayValue: {
        std::string out = "[";
        for (const Json::Value& element : value) out += (out.size() > 1 ? "," : "") + Render(element);
        return out + "]";
    }
    case Json::objectValue: {
        std::string out = "{";
        for (auto it = value.begin(); it != value.end(); ++it)
            out += (out.size() > 1 ? ",\"" : "\"") + it.name() + "\":" + Render(*it);
        return out + "}";
    }
    }
    return "?";
}

// What the loader's own call gives: parseFromStream with a default CharReaderBuilder.
JsoncppCase ReadWithJsoncpp(const std::string& text) {
    std::istringstream stream(text);
    Json::CharReaderBuilder builder;
    Json::Value root;
    std::string errors;
    try {
        const bool ok = Json::parseFromStream(builder, stream, &root, &errors);
        return {"", text, ok, ok ? Render(root) : errors};
    } catch (const std::exception& raised) {
        return {"", text, false, raised.what()};
    }
}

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
