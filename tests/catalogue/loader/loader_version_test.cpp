// The loader's versions as the model reads them, and the ranges its verdicts are given in.

#include "catalogue/loader/loader_version.hpp"

#include <gtest/gtest.h>

namespace {

// Exactly three or four dot-separated numbers with nothing around them parse; an empty part, a
// letter, a prefix, a trailing space or dot, or a fifth number each gives no version.
TEST(LoaderVersion, ReadsThreeOrFourNumbers) {
    EXPECT_EQ(ParseLoaderVersion("1.0.20"), (LoaderVersion{1, 0, 20}));
    EXPECT_EQ(ParseLoaderVersion("1.1.59.1"), (LoaderVersion{1, 1, 59, 1}));
    for (const char* text : {"", "1.0", "1.0.", "1.0.20.", "1.0.x", "v1.0.20", "1.0.20 ", "1.1.59.1.0"})
        EXPECT_FALSE(ParseLoaderVersion(text)) << text;
    EXPECT_EQ((LoaderVersion{1, 1, 59, 1}).Text(), "1.1.59.1");
    // A version without a fourth number sorts before the same version with one, so 1.1.59 sorts
    // below 1.1.59.1.
    EXPECT_LT((LoaderVersion{1, 1, 59}), (LoaderVersion{1, 1, 59, 1}));
    EXPECT_LT((LoaderVersion{1, 0, 34}), (LoaderVersion{1, 1, 0}));
    // A version comes only from the loader library's name followed by three numbers after ".so.";
    // a bare major suffix or another library's name gives none.
    EXPECT_EQ(LoaderVersionOfFileName("libopenxr_loader.so.1.0.20"), (LoaderVersion{1, 0, 20}));
    EXPECT_FALSE(LoaderVersionOfFileName("libopenxr_loader.so.1"));
    EXPECT_FALSE(LoaderVersionOfFileName("libother.so.1.0.20"));
}

// Each rule is checked on both sides of the versions where it changes:
// runtimeLibraryCheckedInManifest holds at 1.0.33 but not at 1.0.34, and
// implementationVersionDigits turns on only with the fourth number of 1.1.59.1.
TEST(LoaderVersion, RulesChangeWhereTheLoadersHistorySays) {
    const LoaderRules legacy = LegacyLoader.Rules();
    EXPECT_FALSE(legacy.archActiveFiles);
    EXPECT_FALSE(legacy.enabledTwiceAccepted);
    EXPECT_TRUE(legacy.runtimeLibraryCheckedInManifest);
    EXPECT_FALSE(legacy.activeRuntimeOnePath);
    EXPECT_FALSE(legacy.implementationVersionDigits);
    EXPECT_TRUE((LoaderVersion{1, 0, 29}).Rules().archActiveFiles);
    EXPECT_FALSE((LoaderVersion{1, 0, 29}).Rules().enabledTwiceAccepted);
    EXPECT_TRUE((LoaderVersion{1, 0, 33}).Rules().runtimeLibraryCheckedInManifest);
    EXPECT_FALSE((LoaderVersion{1, 0, 34}).Rules().runtimeLibraryCheckedInManifest);
    EXPECT_FALSE((LoaderVersion{1, 1, 35}).Rules().activeRuntimeOnePath);
    EXPECT_TRUE((LoaderVersion{1, 1, 47}).Rules().activeRuntimeOnePath);
    EXPECT_FALSE((LoaderVersion{1, 1, 49}).Rules().initProperties);
    EXPECT_TRUE((LoaderVersion{1, 1, 50}).Rules().initProperties);
    EXPECT_FALSE((LoaderVersion{1, 1, 59}).Rules().implementationVersionDigits);
    EXPECT_TRUE((LoaderVersion{1, 1, 59, 1}).Rules().implementationVersionDigits);
}

// The ranges must be ordered and must not overlap, with the first open below and the last open
// above, so any version falls in at most one range.
TEST(LoaderRanges, RunFromNullToNullWithoutGapsEachAlikeWithin) {
    const std::vector<LoaderRange>& ranges = LoaderRanges();
    ASSERT_GE(ranges.size(), 2u);
    EXPECT_FALSE(ranges.front().from);
    EXPECT_FALSE(ranges.back().to);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const LoaderRange& range = ranges[i];
        EXPECT_TRUE(range.Holds(range.representative)) << i;
        // Only a range with a lower bound can compare its first version's rules with its
        // representative's; the first range is checked only through Holds.
        if (range.from) {
            EXPECT_TRUE(range.Holds(*range.from)) << i;
            // The representative's rules are those of the range's first version.
            const LoaderRules a = range.from->Rules(), b = range.representative.Rules();
            EXPECT_EQ(a.archActiveFiles, b.archActiveFiles) << i;
            EXPECT_EQ(a.enabledTwiceAccepted, b.enabledTwiceAccepted) << i;
            EXPECT_EQ(a.runtimeLibraryCheckedInManifest, b.runtimeLibraryCheckedInManifest) << i;
            EXPECT_EQ(a.activeRuntimeOnePath, b.activeRuntimeOnePath) << i;
            EXPECT_EQ(a.implementationVersionDigits, b.implementationVersionDigits) << i;
        }
        if (i + 1 < ranges.size()) {
            // ASSERT stops the test before a missing inner bound is dereferenced on the next line.
            ASSERT_TRUE(range.to && ranges[i + 1].from) << i;
            EXPECT_LT(*range.to, *ranges[i + 1].from) << i;
            // Holds must exclude the next range's first version even though it lies just past this
            // range's upper bound.
            EXPECT_FALSE(range.Holds(*ranges[i + 1].from)) << i;
        }
    }
    EXPECT_TRUE(ranges[0].Holds(LegacyLoader));
    // LoaderRangeText describes an open bound as "up to" or "from" and names only the bound that
    // is given.
    EXPECT_EQ(LoaderRangeText(std::nullopt, LoaderVersion{1, 0, 33}), "loaders up to 1.0.33");
    EXPECT_EQ(LoaderRangeText(LoaderVersion{1, 1, 36}, std::nullopt), "loaders from 1.1.36");
}

}  // namespace
