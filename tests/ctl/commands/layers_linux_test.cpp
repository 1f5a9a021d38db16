// tolvanectl layers on Linux against Debian's loader (1.0.20): for each state of the scratch
// folders, the chain `layers --json` gives equals the layers the loader logs as loaded
// (XR_LOADER_DEBUG=all, "succeeded loading layer <name>"), in order. The loading layer is
// Debian's api_dump; its manifest goes where each state needs it, as an explicit layer or, with
// a disable_environment added, as an implicit one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/json/reader.hpp"
#include "tests/support/loaders_element.hpp"
#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

std::string Tolvanectl() {
    const char* other = std::getenv("TOLVANECTL_UNDER_TEST");
    return other != nullptr && *other ? other : TOLVANECTL_PATH;
}

const char* const apiDumpManifest = "/usr/share/openxr/1/api_layers/explicit.d/XrApiLayer_api_dump.x86_64-linux-gnu.json";
const std::string apiDump = "XR_APILAYER_LUNARG_api_dump";
const std::string apiDumpLibrary = "/usr/lib/x86_64-linux-gnu/openxr/1/api_layers/libXrApiLayer_api_dump.so";

std::string Manifest(const std::string& name, const std::string& library, const std::string& extra = "") {
    return R"({"file_format_version": "1.0.0", "api_layer": {"name": ")" + name + R"(", "library_path": ")" + library +
           R"(", "api_version": "1.0", "implementation_version": "1")" + extra + "}}";
}

std::vector<std::string> LoggedLayers(const std::string& log) {
    std::vector<std::string> names;
    const std::regex line("succeeded loading layer (\\S+)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

// The standard chain of the doctor's "loaders" element for `version`.
std::vector<std::string> ElementChain(const std::string& json, const LoaderVersion& version, bool& fails) {
    const std::optional<JsonValue> document = ReadJson(json);
    if (!document) return {"(not JSON)"};
    const JsonValue* element = LoadersElementFor(*document->Find("views")->ArrayElements().begin(), version);
    if (element == nullptr) return {"(no element)"};
    const JsonValue* chain = element->Find("chains.standard");
    std::vector<std::string> names;
    for (const JsonValue& name : chain->Member("layers")->ArrayElements()) names.emplace_back(name.StringValue());
    fails = chain->Member("fails")->Kind() != JsonKind::Null;
    return names;
}

std::vector<std::string> ChainOf(const std::string& json, bool& fails) {
    const std::optional<JsonValue> document = ReadJson(json);
    std::vector<std::string> names;
    if (!document) return {"(not JSON)"};
    const JsonValue* chain = document->Find("views")->ArrayElements().begin()->Find("chains.standard");
    for (const JsonValue& name : chain->Member("layers")->ArrayElements()) names.emplace_back(name.StringValue());
    fails = chain->Member("fails")->Kind() != JsonKind::Null;
    return names;
}

struct File {
    std::string path, text;
};
struct Case {
    const char* label;
    std::vector<File> files;
    std::map<std::string, std::string> variables;
    std::vector<std::string> chain;
};

std::vector<Case> Cases() {
    const std::string implicitDump = Manifest(apiDump, apiDumpLibrary, R"(, "disable_environment": "NO_DUMP")");
    const std::string explicitDump = Manifest(apiDump, apiDumpLibrary);
    static const std::string noExport = "an implicit layer whose library lacks the negotiation export";
    return {
        {"no layer", {}, {}, {}},
        {"an explicit layer, not asked for", {{"data1/openxr/1/api_layers/explicit.d/d.json", explicitDump}}, {}, {}},
        {"an explicit layer asked for",
         {{"data1/openxr/1/api_layers/explicit.d/d.json", explicitDump}},
         {{"XR_ENABLE_API_LAYERS", apiDump}},
         {apiDump}},
        {"an implicit layer", {{"config1/openxr/1/api_layers/implicit.d/d.json", implicitDump}}, {}, {apiDump}},
        // Loaders before 1.0.30 fail on a name already enabled when no explicit manifest is left.
        {"an implicit layer also named in XR_ENABLE_API_LAYERS, no explicit one",
         {{"config1/openxr/1/api_layers/implicit.d/d.json", implicitDump}}, {{"XR_ENABLE_API_LAYERS", apiDump}},
         {apiDump}},
        {"an implicit layer turned off", {{"config1/openxr/1/api_layers/implicit.d/d.json", implicitDump}},
         {{"NO_DUMP", ""}}, {}},
        {"an implicit layer in ~/.config, which the loader never searches",
         {{"home/.config/openxr/1/api_layers/implicit.d/d.json", implicitDump}}, {}, {}},
        {"an implicit layer in the user's data folder",
         {{"home/.local/share/openxr/1/api_layers/implicit.d/d.json", implicitDump}}, {}, {apiDump}},
        {"an implicit layer without disable_environment",
         {{"data1/openxr/1/api_layers/implicit.d/d.json", explicitDump}}, {}, {}},
        {"XR_API_LAYER_PATH in place of the folders",
         {{"data1/openxr/1/api_layers/explicit.d/x.json", Manifest("XR_APILAYER_other", apiDumpLibrary)},
          {"path/d.json", explicitDump}},
         {{"XR_ENABLE_API_LAYERS", apiDump}, {"XR_API_LAYER_PATH", "@path"}},
         {apiDump}},
        {"an explicit layer whose library is missing, asked for",
         {{"data1/openxr/1/api_layers/explicit.d/d.json", Manifest(apiDump, "./missing.so")}},
         {{"XR_ENABLE_API_LAYERS", apiDump}},
         {}},
        {noExport.c_str(),
         {{"data1/openxr/1/api_layers/implicit.d/plain.json",
           Manifest("XR_APILAYER_plain", "./libplain.so", R"(, "disable_environment": "NO_PLAIN")")},
          {"config1/openxr/1/api_layers/implicit.d/d.json", implicitDump}},
         {},
         {apiDump}},
    };
}

// Each half of the cases on its own, so that each test stays short on a busy machine.
void Check(bool firstHalf) {
    if (!fs::exists(apiDumpManifest)) GTEST_SKIP() << "openxr-layer-apidump is not installed";
    const std::vector<Case> cases = Cases();
    const size_t half = cases.size() / 2;
    for (size_t i = firstHalf ? 0 : half; i < (firstHalf ? half : cases.size()); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.label);
        ScratchXdg home;
        home.CopyFake("alpha", "data1/openxr/1/libalpha.so");
        home.WriteManifest("data1/openxr/1/alpha.json", "Alpha", "./libalpha.so");
        home.CopyFake("plain", "data1/openxr/1/api_layers/implicit.d/libplain.so");
        ASSERT_EQ(home.Run(Tolvanectl(), {"set", "alpha"}).exitCode, 0);
        for (const File& file : c.files) home.Write(file.path, file.text);
        std::map<std::string, std::string> variables;
        for (const auto& [name, value] : c.variables) variables[name] = value == "@path" ? home.PathOf("path") : value;

        const ProgramRun listed = home.Run(Tolvanectl(), {"layers", "--json"}, variables);
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        bool fails = false;
        const std::vector<std::string> chain = ChainOf(listed.out, fails);
        EXPECT_EQ(chain, c.chain);

        std::map<std::string, std::string> loaderVariables = variables;
        loaderVariables["XR_LOADER_DEBUG"] = "all";
        // api_dump asks the fake runtime for functions it lacks and the lister may crash after
        // the instance exists; unbuffered, the loader's lines up to there are all written.
        const ProgramRun loader = home.Run("/usr/bin/stdbuf", {"-o0", "/usr/bin/openxr_runtime_list"}, loaderVariables);
        const std::string log = loader.out + loader.err;
        EXPECT_EQ(chain, LoggedLayers(log)) << log;
        EXPECT_EQ(fails, log.find("xrCreateInstance failed") != std::string::npos) << log;

        // The doctor calls a failing chain an error, and only then: Alpha itself loads.
        const ProgramRun doctor = home.Run(Tolvanectl(), {"doctor", "--json"}, variables);
        EXPECT_EQ(doctor.exitCode, fails ? 6 : 0) << doctor.out << doctor.err;
        EXPECT_EQ(doctor.out.find("\"layer-chain-fails\"") != std::string::npos, fails) << doctor.out;

        // Each real loader against the element of the doctor's "loaders" whose range holds its version.
        // The system's loader's log is the one above.
        for (const LoaderUnderTest& under : LoadersUnderTest()) {
            SCOPED_TRACE(under.label);
            std::string runLog = log;
            if (!under.folder.empty()) {
                std::map<std::string, std::string> underVariables = loaderVariables;
                underVariables["LD_LIBRARY_PATH"] = under.folder;
                const ProgramRun run = home.Run("/usr/bin/stdbuf", {"-o0", "/usr/bin/openxr_runtime_list"}, underVariables);
                runLog = run.out + run.err;
            }
            bool elementFails = false;
            EXPECT_EQ(ElementChain(doctor.out, under.version, elementFails), LoggedLayers(runLog)) << runLog;
            EXPECT_EQ(elementFails, runLog.find("xrCreateInstance failed") != std::string::npos) << runLog;
        }
    }
}

TEST(LayersLinux, TheChainIsTheOneTheLoaderLoads) { Check(true); }

TEST(LayersLinux, TheChainIsTheOneTheLoaderLoadsInTheOtherStates) { Check(false); }

}  // namespace
