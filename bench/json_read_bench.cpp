// JSON reading throughput: our lenient reader against jsoncpp, nlohmann::json, RapidJSON and
// simdjson, each building its whole document from the same text, which is then released.
//
//     json_read_bench [benchmark flags] manifest=bench/runtime_manifest.json 1MB=build/bench/doc-1mb.json

#include <benchmark/benchmark.h>
#include <json/json.h>
#include <rapidjson/document.h>

#include <simdjson.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/json/reader.hpp"

namespace {

// Reads in binary mode, so the size given to Count is the file's byte count with no line-end
// translation. A file that cannot be opened throws out of main before any benchmark runs.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Throughput is iterations times text size, so bytes per second covers whole documents. It is
// called after the loop, when iterations() is final.
void Count(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

// Every reader registered under one name gets the same pointer, so all of them parse identical
// bytes.
void Ours(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        std::optional<JsonValue> document = ReadJson(*text);
        if (!document) state.SkipWithError("no document");
        benchmark::DoNotOptimize(document);
    }
    Count(state, *text);
}

void JsonCpp(benchmark::State& state, const std::string* text) {
    // The reader is built once, outside the timed loop. Each iteration makes a fresh root and
    // error string, so their allocation is timed.
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value root;
        std::string errors;
        if (!reader->parse(text->data(), text->data() + text->size(), &root, &errors))
            state.SkipWithError("error");
        benchmark::DoNotOptimize(root);
    }
    Count(state, *text);
}

void Nlohmann(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        // Unlike the other readers, a bad text here throws from parse rather than flagging the
        // run.
        nlohmann::json root = nlohmann::json::parse(*text);
        benchmark::DoNotOptimize(root);
    }
    Count(state, *text);
}

void RapidJson(benchmark::State& state, const std::string* text) {
    for (auto _ : state) {
        // A new Document per iteration, so its allocator's setup and release are timed with the
        // parse.
        rapidjson::Document root;
        root.Parse(text->data(), text->size());
        if (root.HasParseError()) state.SkipWithError("error");
        benchmark::DoNotOptimize(root);
    }
    Count(state, *text);
}

void SimdJson(benchmark::State& state, const std::string* text) {
    // simdjson reads from a padded copy and reuses its parser: the way it is meant to be used.
    const simdjson::padded_string padded(*text);
    // Made once, so the parser's internal buffers are reused across iterations. The padded copy is
    // also made before timing starts.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element root;
        if (parser.parse(padded).get(root) != simdjson::SUCCESS) state.SkipWithError("error");
        benchmark::DoNotOptimize(root);
    }
    Count(state, *text);
}

}  // namespace

int main(int argc, char** argv) {
    // Removes the library's own flags from argv first, so only NAME=PATH arguments remain.
    benchmark::Initialize(&argc, argv);
    // Each text has its own heap allocation, so the pointers handed to the benchmarks stay valid
    // as the vector grows.
    std::vector<std::unique_ptr<std::string>> texts;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const size_t equals = argument.find('=');
        if (equals == std::string::npos) {
            std::cerr << "json_read_bench: expected NAME=PATH, got " << argument << "\n";
            return 2;
        }
        // Only the first '=' splits, so a path may itself contain '='.
        const std::string name = argument.substr(0, equals);
        texts.push_back(std::make_unique<std::string>(ReadWhole(argument.substr(equals + 1))));
        const std::string* text = texts.back().get();
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), Ours, text);
        benchmark::RegisterBenchmark(("jsoncpp/" + name).c_str(), JsonCpp, text);
        benchmark::RegisterBenchmark(("nlohmann/" + name).c_str(), Nlohmann, text);
        benchmark::RegisterBenchmark(("rapidjson/" + name).c_str(), RapidJson, text);
        benchmark::RegisterBenchmark(("simdjson/" + name).c_str(), SimdJson, text);
    }
    // Runs only after the loop, so every file is read before the first timing.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
