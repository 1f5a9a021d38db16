// The layers of the Linux loader's folders, each with the state its manifest and its library
// give: the manifest read by loader 1.0.20's rules, the library by the ELF checks, in this
// process's environment pointed at a scratch home.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "catalogue/layers/input.hpp"
#include "tests/support/scratch_xdg_linux.hpp"

namespace {

// Sets this process's variables for the test's life and puts the old values back.
class ScopedVariables {
public:
    explicit ScopedVariables(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }
    ~ScopedVariables() {
        for (const auto& [name, value] : saved) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved;
};

std::string LayerManifest(const std::string& name, const std::string& library, const std::string& extra = "") {
    return R"({"file_format_version": "1.0.0", "api_layer": {"name": ")" + name + R"(", "library_path": ")" + library +
           R"(", "api_version": "1.0", "implementation_version": "1")" + extra + "}}";
}

TEST(XdgLayerListing, StatesFromTheManifestAndTheLibrary) {
    ScratchXdg home;
    const std::string implicitFolder = "data1/openxr/1/api_layers/implicit.d/";
    const std::string explicitFolder = "home/.local/share/openxr/1/api_layers/explicit.d/";
    // The fake runtime exports the runtime's negotiation function: named in "functions", it
    // serves as a layer's.
    const std::string renamed = R"(, "functions": {"xrNegotiateLoaderApiLayerInterface": "xrNegotiateLoaderRuntimeInterface"})";
    home.CopyFake("alpha", explicitFolder + "lib/libgood.so");
    home.CopyFake("alpha", implicitFolder + "libimplicit.so");
    struct Case {
        std::string file, manifest, state;
    };
    const Case cases[] = {
        {implicitFolder + "implicit.json",
         LayerManifest("XR_APILAYER_implicit", "./libimplicit.so", renamed + R"(, "disable_environment": "NO_T")"),
         "enabled"},
        {implicitFolder + "no-disable.json", LayerManifest("XR_APILAYER_nodisable", "./libimplicit.so", renamed), "invalid"},
        {explicitFolder + "good.json", LayerManifest("XR_APILAYER_good", "./lib/libgood.so", renamed), "enabled"},
        {explicitFolder + "no-export.json", LayerManifest("XR_APILAYER_noexport", "./lib/libgood.so"), "library-unloadable"},
        {explicitFolder + "absent.json", LayerManifest("XR_APILAYER_absent", "./lib/libabsent.so"), "library-missing"},
        {explicitFolder + "bare.json", LayerManifest("XR_APILAYER_bare", "libtolvane_nowhere.so"), "library-missing"},
        {explicitFolder + "format.json",
         R"({"file_format_version": "1.1.0", "api_layer": {"name": "XR_APILAYER_format"}})", "invalid"},
    };
    for (const Case& c : cases) home.Write(c.file, c.manifest);
    const XdgEnvironment& env = home.Env();
    const ScopedVariables variables({{"HOME", env.home},
                                     {"XDG_CONFIG_DIRS", env.configDirs},
                                     {"XDG_DATA_DIRS", env.dataDirs},
                                     {"XDG_DATA_HOME", std::nullopt},
                                     {"XR_API_LAYER_PATH", std::nullopt},
                                     {"XR_ENABLE_API_LAYERS", "XR_APILAYER_good"},
                                     {"NO_T", std::nullopt}});
    const LayerListing listing = ReadXdgLayerListing(false);
    std::map<std::string, std::string> states;
    for (const ListedLayer& layer : listing.layers) states[layer.source.manifestPath] = std::string(LayerStateId(layer.state));
    ASSERT_EQ(states.size(), std::size(cases));
    for (const Case& c : cases) EXPECT_EQ(states[home.PathOf(c.file)], c.state) << c.file;
    EXPECT_EQ(listing.standard.layers, (std::vector<std::string>{"XR_APILAYER_implicit", "XR_APILAYER_good"}));
    EXPECT_EQ(listing.standard.fails, std::nullopt) << listing.standard.reason;
    // Implicit folders come before explicit ones, whatever the base folders' order.
    EXPECT_EQ(listing.layers.front().source.kind, LayerKind::Implicit);
}

TEST(XdgLayerListing, ReadsEveryEntryOfALongApiLayerPath) {
    // 10,000 folders, nearly as many as one variable holds (Linux takes 128 KiB for each), the
    // layer in the last; the loader reads every one.
    ScratchXdg home;
    const std::string renamed = R"(, "functions": {"xrNegotiateLoaderApiLayerInterface": "xrNegotiateLoaderRuntimeInterface"})";
    home.CopyFake("alpha", "last/libgood.so");
    home.Write("last/good.json", LayerManifest("XR_APILAYER_last", "./libgood.so", renamed));
    const XdgEnvironment& env = home.Env();
    // Relative to the scratch home, so that the value stays within what Linux passes.
    const std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(home.PathOf(""));
    std::string relative;
    for (int i = 0; i < 9999; ++i) relative += "n" + std::to_string(i) + ":";
    relative += "last";
    ASSERT_LT(relative.size(), size_t{128} << 10);
    const ScopedVariables variables({{"HOME", env.home},
                                     {"XDG_CONFIG_DIRS", env.configDirs},
                                     {"XDG_DATA_DIRS", env.dataDirs},
                                     {"XDG_DATA_HOME", std::nullopt},
                                     {"XR_API_LAYER_PATH", relative},
                                     {"XR_ENABLE_API_LAYERS", "XR_APILAYER_last"}});
    const LayerListing listing = ReadXdgLayerListing(false);
    std::filesystem::current_path(cwd);
    ASSERT_EQ(listing.pathLayers.size(), 1u);
    EXPECT_EQ(listing.pathLayers[0].source.manifestPath, "last/good.json");
    EXPECT_EQ(listing.standard.layers, (std::vector<std::string>{"XR_APILAYER_last"})) << listing.standard.reason;
}

}  // namespace
