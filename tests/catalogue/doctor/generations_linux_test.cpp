// The states of a Linux machine on which loader generations part, with what each generation
// gets, read from the loaders' sources (1.0.20's FindXDGConfigFile; from 1.0.29
// FindEitherActiveRuntimeFilename, which tries "active_runtime.<arch>.json" first in each folder
// and takes the first name that exists there). The doctor's "loaders" must say so, and each real
// loader (Debian's 1.0.20, trixie's 1.1.47) must reach what the element whose range holds its
// version says.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "catalogue/doctor/doctor.hpp"
#include "catalogue/doctor/xdg_doctor.hpp"
#include "catalogue/layers/chain.hpp"
#include "tests/support/scratch_xdg_linux.hpp"

namespace fs = std::filesystem;

namespace {

// Checks XdgGenerations, which splits loader versions into ranges that each reach the same active
// file and runtime, against scratch XDG homes and against the real loaders under test. For each
// case the test builds a home, compares every generation's bounds, loadability, active file and
// runtime with the table, then runs the lister with each loader and expects the name it prints to
// match the generation GenerationOf picks for that loader's version. GenerationsDiffer is checked
// on one merged range and on a split one, and FindSystemLoader on the library the dynamic linker
// finds. userFolder and systemFolder are the user's and the system's active-file folders, relative
// to the scratch root.
const std::string userFolder = "home/.config/openxr/1/";
const std::string systemFolder = "config1/openxr/1/";

// What one range of generations gets.
struct Expected {
    const char* from;        // nullptr: every older version
    const char* to;          // nullptr: every newer version
    bool loads;
    const char* activeFile;  // relative to the scratch folder; nullptr for none
    const char* runtime;     // the manifest it leads to, relative; nullptr for none
    const char* reached;     // the system name the lister prints, "" for none
};

struct GenerationCase {
    const char* label;
    std::function<void(ScratchXdg&)> make;
    std::vector<Expected> loaders;
};

// A runtime's manifest and library in vendor/<name>/, as runtimes install them.
std::string Install(ScratchXdg& home, const std::string& fake, const std::string& name) {
    home.CopyFake(fake, "vendor/" + fake + "/lib" + fake + ".so");
    return home.WriteManifest("vendor/" + fake + "/" + fake + ".json", name, "./lib" + fake + ".so");
}

// Turns a version bound into its text so the table can hold plain strings; an open bound stays
// nullopt.
std::optional<std::string> Version(const std::optional<LoaderVersion>& version) {
    return version ? std::optional<std::string>(version->Text()) : std::nullopt;
}

// Makes a table path absolute inside the scratch home; nullptr becomes nullopt, as for a
// generation with no active file or no runtime.
std::optional<std::string> Relative(const ScratchXdg& home, const char* relative) {
    return relative ? std::optional<std::string>(home.PathOf(relative)) : std::nullopt;
}

// The listing passed as both layer arguments is empty, with one slot per loader range, so only the
// runtime files decide where generations part.
std::vector<LoaderGeneration> Generations(const ScratchXdg& home) {
    LayerListing layers;
    layers.byRange.resize(LoaderRanges().size());
    return XdgGenerations(home.Env(), LoaderArchName(), layers, layers);
}

TEST(XdgGenerations, PartWhereTheLoadersSourcesPart) {
    // The table spells the arch name active_runtime.x86_64.json, so these cases expect an x86_64
    // machine.
    const std::string arch = ArchActiveFileName(LoaderArchName());
    const std::string plain(ActiveFileName);
    const GenerationCase cases[] = {
        {"only the arch name",
         [&](ScratchXdg& h) { h.Link(Install(h, "alpha", "Alpha"), userFolder + arch); },
         {{nullptr, "1.0.28", false, nullptr, nullptr, ""},
          {"1.0.29", nullptr, true, "home/.config/openxr/1/active_runtime.x86_64.json", "vendor/alpha/alpha.json",
           "Fake Alpha"}}},
        {"both names in one folder, naming different runtimes",
         [&](ScratchXdg& h) {
             // Loaders before 1.0.29 read only the plain name and get Bravo; later ones take the
             // arch name first in the same folder and get Alpha.
             h.Link(Install(h, "alpha", "Alpha"), userFolder + arch);
             h.Link(Install(h, "bravo", "Bravo"), userFolder + plain);
         },
         {{nullptr, "1.0.28", true, "home/.config/openxr/1/active_runtime.json", "vendor/bravo/bravo.json", "Fake Bravo"},
          {"1.0.29", nullptr, true, "home/.config/openxr/1/active_runtime.x86_64.json", "vendor/alpha/alpha.json",
           "Fake Alpha"}}},
        {"the arch name's runtime without its library, the plain name's whole: no fall-back",
         [&](ScratchXdg& h) {
             // The arch name leads to a manifest whose library was never installed: newer loaders
             // stop there and reach nothing rather than fall back to the plain name, while older
             // ones never look at it.
             h.Link(h.WriteManifest("vendor/gone/gone.json", "Gone", "./libgone.so"), userFolder + arch);
             h.Link(Install(h, "bravo", "Bravo"), userFolder + plain);
         },
         {{nullptr, "1.0.28", true, "home/.config/openxr/1/active_runtime.json", "vendor/bravo/bravo.json", "Fake Bravo"},
          {"1.0.29", nullptr, false, "home/.config/openxr/1/active_runtime.x86_64.json", "vendor/gone/gone.json", ""}}},
        {"the user's folder with the arch name only, the system's with the plain name only",
         [&](ScratchXdg& h) {
             // Newer loaders take the arch name in the user's folder; older ones find no plain
             // name there and go on to the system's folder.
             h.Link(Install(h, "alpha", "Alpha"), userFolder + arch);
             h.Link(Install(h, "bravo", "Bravo"), systemFolder + plain);
         },
         {{nullptr, "1.0.28", true, "config1/openxr/1/active_runtime.json", "vendor/bravo/bravo.json", "Fake Bravo"},
          {"1.0.29", nullptr, true, "home/.config/openxr/1/active_runtime.x86_64.json", "vendor/alpha/alpha.json",
           "Fake Alpha"}}},
        {"a dangling arch link before the plain name: every generation passes over it",
         [&](ScratchXdg& h) {
             // The link's target does not exist, so for newer loaders the arch name does not exist
             // either, and they take the plain name as older ones do, giving one range without
             // bounds.
             h.Link(h.PathOf("gone.json"), userFolder + arch);
             h.Link(Install(h, "bravo", "Bravo"), userFolder + plain);
         },
         {{nullptr, nullptr, true, "home/.config/openxr/1/active_runtime.json", "vendor/bravo/bravo.json",
           "Fake Bravo"}}},
    };
    const std::vector<LoaderUnderTest> loaders = LoadersUnderTest();
    ASSERT_EQ(loaders.size(), 2u) << "the system's loader and trixie's must both be there";
    for (const GenerationCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchXdg home;
        c.make(home);
        const std::vector<LoaderGeneration> generations = Generations(home);
        // The table lists generations oldest first, so the real generations must come out in that
        // order for the index-wise comparison.
        ASSERT_EQ(generations.size(), c.loaders.size());
        for (size_t i = 0; i < generations.size(); ++i) {
            const Expected& expected = c.loaders[i];
            const LoaderGeneration& got = generations[i];
            EXPECT_EQ(Version(got.from), expected.from ? std::optional<std::string>(expected.from) : std::nullopt) << i;
            EXPECT_EQ(Version(got.to), expected.to ? std::optional<std::string>(expected.to) : std::nullopt) << i;
            EXPECT_EQ(got.activeRuntimeLoads, expected.loads) << i;
            EXPECT_EQ(got.activeFile, Relative(home, expected.activeFile)) << i;
            EXPECT_EQ(got.runtime, Relative(home, expected.runtime)) << i;
        }
        for (const LoaderUnderTest& loader : loaders) {
            // GenerationOf returns a reference into generations, so the pointer difference is that
            // element's index into this case's table.
            const LoaderGeneration& element = GenerationOf(generations, loader.version);
            size_t index = static_cast<size_t>(&element - generations.data());
            const ProgramRun run = home.RunLister(loader);
            EXPECT_EQ(run.SystemName(), c.loaders[index].reached) << loader.label << "\n" << run.out << run.err;
            // A printed system name means the real loader reached a runtime, which must agree with
            // the doctor's verdict for that loader's range.
            EXPECT_EQ(!run.SystemName().empty(), element.activeRuntimeLoads) << loader.label;
        }
    }
}

TEST(XdgGenerations, AreOneElementWhereEveryLoaderAgrees) {
    ScratchXdg home;
    // Both names lead to the same manifest, so every loader reaches Alpha and the ranges merge
    // into one element with neither bound.
    home.Link(Install(home, "alpha", "Alpha"), userFolder + std::string(ActiveFileName));
    home.Link(home.PathOf("vendor/alpha/alpha.json"), userFolder + ArchActiveFileName(LoaderArchName()));
    const std::vector<LoaderGeneration> generations = Generations(home);
    ASSERT_EQ(generations.size(), 1u);
    EXPECT_FALSE(generations[0].from);
    EXPECT_FALSE(generations[0].to);
    EXPECT_TRUE(generations[0].activeRuntimeLoads);
    // With a single generation there is nothing to say, whatever subject and advice are passed.
    EXPECT_FALSE(GenerationsDiffer(generations, "s", "a"));
}

TEST(XdgGenerations, SayInOneSentenceWhereTheyPart) {
    ScratchXdg home;
    home.Link(Install(home, "alpha", "Alpha"), userFolder + ArchActiveFileName(LoaderArchName()));
    home.Link(Install(home, "bravo", "Bravo"), userFolder + std::string(ActiveFileName));
    // Alpha is behind the arch name and Bravo behind the plain one, so the sentence parts at
    // 1.0.29.
    const std::optional<Finding> differ = GenerationsDiffer(Generations(home), "subject", "advice");
    ASSERT_TRUE(differ);
    EXPECT_EQ(differ->id, "loaders-differ");
    EXPECT_EQ(differ->message,
              "Applications with a loader older than 1.0.29 get \"Bravo\"; with loader 1.0.29 or newer get \"Alpha\".");
    EXPECT_EQ(differ->subject, "subject") << "no generation fails, so the caller's subject stands";
}

TEST(SystemLoader, IsTheLibraryTheDynamicLinkerFindsWithItsVersion) {
    const std::optional<SystemLoader> loader = FindSystemLoader(XdgEnvironment{});
    // Only where the multiarch library exists must a system loader be found; elsewhere
    // FindSystemLoader must return none.
    if (!fs::exists("/usr/lib/x86_64-linux-gnu/libopenxr_loader.so.1")) {
        EXPECT_FALSE(loader);
        return;
    }
    ASSERT_TRUE(loader);
    EXPECT_EQ(fs::canonical(loader->path), fs::canonical("/usr/lib/x86_64-linux-gnu/libopenxr_loader.so.1"));
    const std::vector<LoaderUnderTest> loaders = LoadersUnderTest();
    ASSERT_FALSE(loaders.empty());
    ASSERT_TRUE(loader->version);
    // The first loader under test is the system's, so its version must be the one FindSystemLoader
    // reads from the library.
    EXPECT_EQ(*loader->version, loaders[0].version);
    // LD_LIBRARY_PATH is the environment's, not the system's.
    XdgEnvironment env;
    // Pointing LD_LIBRARY_PATH at the newer loader's folder must not change which loader counts as
    // the system's.
    env.libraryPath = std::string(NEWER_LOADER_DIR);
    EXPECT_EQ(FindSystemLoader(env)->version, loader->version);
}

}  // namespace
