// The listing of one registry view from a registration as read: every entry with its state,
// the index Tolvane.exe would give it and whether it is active. Real manifests on disk.

#include "catalogue/runtimes/listing.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/base/text.hpp"
#include "tests/support/registry_values.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Builds a registration whose active key counts as opened and holds the given value, or none. Each
// name goes into the available list in the order given, all with DWORD 0. Between cases, only the
// names and the active value change.
OpenXrRegistration Registration(const std::vector<std::string>& names, std::optional<RegistryValue> active) {
    OpenXrRegistration registration;
    registration.active = {true, 0, std::move(active)};
    registration.available.keyOpened = true;
    for (const std::string& name : names) registration.available.entries.push_back({name, DwordValue(0)});
    return registration;
}

// Gathers every entry's tolvaneIndex in listing order, so a whole case can be compared as one
// vector. An entry that gets no index shows as nullopt.
std::vector<std::optional<int32_t>> Indexes(const RuntimeListing& listing) {
    std::vector<std::optional<int32_t>> indexes;
    for (const ListedRuntime& entry : listing.runtimes) indexes.push_back(entry.tolvaneIndex);
    return indexes;
}

// Members are initialized in the order they are declared. dir is declared first, so it exists
// before the writes below run. Each test gets two usable runtimes, a manifest whose library is not
// on disk, a manifest with a trailing comma, and a path where no file exists.
class RuntimeListingTest : public testing::Test {
protected:
    TempDir dir;
    const std::string alpha = WriteRuntime(dir, "alpha/a", "Alpha");
    const std::string bravo = WriteRuntime(dir, "bravo/b", "Bravo");
    const std::string noLibrary = dir.Write("nolib/n.json", R"({"runtime": {"name": "NoLib", "library_path": "x.dll"}})");
    const std::string broken = dir.Write("broken/m.json", "{\"runtime\": {\"name\": \"A\",}}");
    const std::string missing = dir.PathOf("missing/m.json");
};

// Each name gives exactly one entry, in registry order, including the empty name. So the expected
// states line up index by index with the names passed in.
TEST_F(RuntimeListingTest, EveryEntryIsListedWithItsState) {
    const RuntimeListing listing =
        ListRuntimes(Registration({alpha, noLibrary, missing, "", broken}, StringValue(alpha)));
    ASSERT_EQ(listing.runtimes.size(), 5u);
    const ManifestState states[] = {ManifestState::Usable, ManifestState::LibraryMissing, ManifestState::ManifestMissing,
                                    ManifestState::NoPath, ManifestState::Unreadable};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(listing.runtimes[i].reading.state, states[i]) << i;
    EXPECT_EQ(listing.runtimes[0].DisplayName(), "Alpha");
    EXPECT_EQ(listing.runtimes[1].DisplayName(), "NoLib") << "a manifest that was read has its name";
    // A manifest that is missing gives no name, and neither does one that failed to parse.
    EXPECT_EQ(listing.runtimes[2].DisplayName(), std::nullopt);
    EXPECT_EQ(listing.runtimes[4].DisplayName(), std::nullopt);
    EXPECT_EQ(listing.runtimes[4].reading.errorMessage, "Error at line 1, Pos 26: Unexpected token (}) encountered.");
    // The listing's own error is the parse error of the unreadable entry, word for word.
    EXPECT_EQ(listing.tolvaneError, listing.runtimes[4].reading.errorMessage);
    EXPECT_EQ(ManifestStateId(listing.runtimes[2].reading.state), "manifest-missing");
}

// Indexes count only usable entries. An unreadable manifest stops the counting, so it and every
// entry after it get none. A DWORD ActiveRuntime leaves every entry without an index. A DWORD with
// no bytes counts as no value, and entries that trim to the same path still count twice.
TEST_F(RuntimeListingTest, IndexesAreTheOnesTolvaneGives) {
    const struct {
        const char* label;
        std::vector<std::string> names;
        std::optional<RegistryValue> active;
        std::vector<std::optional<int32_t>> indexes;
    } cases[] = {
        {"unusable entries take no index", {noLibrary, alpha, missing, bravo}, std::nullopt,
         {std::nullopt, 0, std::nullopt, 1}},
        {"an unreadable manifest ends Tolvane's list", {alpha, broken, bravo}, std::nullopt,
         {0, std::nullopt, std::nullopt}},
        {"an ActiveRuntime of the wrong type ends it before the first", {alpha, bravo}, DwordValue(1),
         {std::nullopt, std::nullopt}},
        {"an empty DWORD is no error", {alpha, bravo}, RegistryValue{RegistryDwordType, {}}, {0, 1}},
        {"names that trim alike are two entries", {alpha, " " + alpha + "\t"}, std::nullopt, {0, 1}},
    };
    // Every case builds its own registration from the fixture's files, so cases don't affect each
    // other.
    for (const auto& c : cases) EXPECT_EQ(Indexes(ListRuntimes(Registration(c.names, c.active))), c.indexes) << c.label;
}

TEST_F(RuntimeListingTest, TheActiveEntryIsComparedAsTolvaneCompares) {
    // The cast to unsigned char keeps bytes above 0x7F from reaching toupper as negative values,
    // which cctype does not accept.
    std::string upper = alpha;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    std::string slashed = alpha;
    // Turns each forward slash into a backslash and each backslash into a forward slash, naming
    // the same file with other separators.
    for (char& ch : slashed) ch = ch == '/' ? '\\' : ch == '\\' ? '/' : ch;
    const struct {
        const char* label;
        std::optional<RegistryValue> active;
        bool alphaActive;
    } cases[] = {
        {"the same path", StringValue(alpha), true},
        {"other letter case, blanks around", StringValue(" " + upper + "\r\n", RegistryExpandStringType), true},
        {"other slashes", StringValue(slashed), false},
        {"a prefix", StringValue(alpha.substr(0, alpha.size() - 1)), false},
        {"no value", std::nullopt, false},
        {"a DWORD", DwordValue(1), false},
    };
    for (const auto& c : cases) {
        // The third entry trims to alpha's path, so it must share alpha's active flag. bravo at
        // index 1 never matches.
        const RuntimeListing listing = ListRuntimes(Registration({alpha, bravo, " " + alpha}, c.active));
        EXPECT_EQ(listing.runtimes[0].active, c.alphaActive) << c.label;
        EXPECT_EQ(listing.runtimes[2].active, c.alphaActive) << c.label << ": names that trim alike";
        EXPECT_FALSE(listing.runtimes[1].active) << c.label;
        // When alpha matches, entries 0 and 2 are both active, and the test expects ActiveEntry to
        // point at runtimes[0], the first of them.
        EXPECT_EQ(ActiveEntry(listing), c.alphaActive ? &listing.runtimes[0] : nullptr) << c.label;
    }

    // A missing key is no active path at all; Tolvane.exe's "none" stand-in names no entry.
    OpenXrRegistration noKey = Registration({"none", alpha}, std::nullopt);
    // When the active key was not opened, no entry is active, even one literally named "none".
    // ActiveRuntimeText then gives nullopt.
    noKey.active.keyOpened = false;
    EXPECT_EQ(ActiveEntry(ListRuntimes(noKey)), nullptr);
    EXPECT_EQ(ActiveRuntimeText(noKey.active), std::nullopt);

    // An empty "ActiveRuntime" never makes the unnamed value active.
    EXPECT_EQ(ActiveEntry(ListRuntimes(Registration({"", alpha}, StringValue("")))), nullptr);
}

// Only a DWORD with a non-zero value hides an entry. A string "1" hides nothing, and neither does
// absent data.
TEST_F(RuntimeListingTest, ARuntimeHidesItselfWithANonZeroDword) {
    OpenXrRegistration registration = Registration({alpha, bravo, noLibrary, missing}, std::nullopt);
    registration.available.entries[1].data = DwordValue(1);
    registration.available.entries[2].data = StringValue("1");  // a number as text hides nothing
    registration.available.entries[3].data = std::nullopt;
    const RuntimeListing listing = ListRuntimes(registration);
    const bool hidden[] = {false, true, false, false};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(listing.runtimes[i].HidesItself(), hidden[i]) << i;
    // Hiding leaves the index alone. bravo still gets 1, because the unusable entries come after
    // it.
    EXPECT_EQ(listing.runtimes[1].tolvaneIndex, 1) << "Tolvane.exe lists it all the same";
}

}  // namespace
