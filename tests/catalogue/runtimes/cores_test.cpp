// The catalogue's cores on their own, as a program other than the window uses them: values in,
// values out, no window and no global list.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "catalogue/runtimes/manifest_reader.hpp"
#include "catalogue/runtimes/registration.hpp"
#include "platform/base/errors.hpp"
#include "platform/base/text.hpp"
#include "tests/support/current_directory.hpp"
#include "tests/support/registry_values.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// One manifest per outcome: usable, library absent, manifest absent, empty path and invalid JSON,
// each reported through ManifestReading's state instead of an exception.
TEST(CatalogueCores, ReadingAManifestSaysWhatItGivesOrWhyNot) {
    TempDir dir;
    const std::string usable = WriteRuntime(dir, "steam/vr", "SteamVR");
    const std::string noLibrary = dir.Write("gone/m.json", R"({"runtime": {"name": "Gone", "library_path": "x.dll"}})");
    const std::string broken = dir.Write("broken/m.json", "{\"runtime\": {\"name\": \"A\",}}");

    const ManifestReading listed = ReadRuntimeManifest(usable);
    EXPECT_EQ(listed.state, ManifestState::Usable);
    EXPECT_EQ(listed.name, "SteamVR");
    EXPECT_EQ(listed.libraryPath, dir.PathOf("steam/vr.dll"));
    EXPECT_EQ(listed.iconIndex, 1);
    EXPECT_FALSE(listed.error);

    const ManifestReading missingLibrary = ReadRuntimeManifest(noLibrary);
    EXPECT_EQ(missingLibrary.state, ManifestState::LibraryMissing);
    EXPECT_EQ(missingLibrary.name, "Gone");
    // With the library absent the reading still carries the name and the last library path tried.
    EXPECT_EQ(missingLibrary.libraryPath, dir.PathOf("gone/x.dll")) << "the last place looked at";

    EXPECT_EQ(ReadRuntimeManifest(dir.PathOf("nowhere.json")).state, ManifestState::ManifestMissing);
    EXPECT_EQ(ReadRuntimeManifest("").state, ManifestState::NoPath);

    const ManifestReading unreadable = ReadRuntimeManifest(broken);
    EXPECT_EQ(unreadable.state, ManifestState::Unreadable);
    // A parse error is kept both as text with its position and as the captured exception, which
    // rethrows with its original type.
    EXPECT_EQ(unreadable.errorMessage, "Error at line 1, Pos 26: Unexpected token (}) encountered.");
    ASSERT_TRUE(unreadable.error);
    EXPECT_THROW(std::rethrow_exception(unreadable.error), EJsonParserError) << "raised again as it was raised";
}

TEST(CatalogueCores, TheActiveEntryIsToldFromTheSettingAsStored) {
    const struct {
        const char* label;
        ActiveRuntimeSetting setting;
        // Without the key the result is the word none; with the key but no value, or a value with
        // no data, it is empty. A string is trimmed and lower-cased, non-ASCII letters included,
        // and an expand string is not expanded.
        const char* activePathLower;
    } cases[] = {
        {"no key", {false, 2, std::nullopt}, "none"},
        {"no value", {true, 0, std::nullopt}, ""},
        {"no data, of any type", {true, 0, RegistryValue{RegistryDwordType, {}}}, ""},
        {"a string", {true, 0, StringValue(" C:\\Rt\\ÄB.JSON\t")}, "c:\\rt\\äb.json"},
        {"unexpanded", {true, 0, StringValue("%ProgramFiles%\\A.json", RegistryExpandStringType)},
         "%programfiles%\\a.json"},
    };
    for (const auto& c : cases) EXPECT_EQ(ActivePathLower(c.setting), c.activePathLower) << c.label;

    // A DWORD with data is rejected with a registry error naming the value, while a DWORD with no
    // data above gave an empty path.
    const ActiveRuntimeSetting dword{true, 0, RegistryValue{RegistryDwordType, {1, 0, 0, 0}}};
    try {
        ActivePathLower(dword);
        ADD_FAILURE() << "a DWORD was read as a path";
    } catch (const ERegistryException& error) {
        EXPECT_STREQ(error.what(), "Invalid registry data type: \"ActiveRuntime\"");
    }
}

TEST(CatalogueCores, TheLibraryIsResolvedAgainstTheCurrentDirectoryFirst) {
    TempDir dir, current;
    // Working from a second temporary folder makes the current directory differ from the
    // manifest's folder, so the two lookup modes can be told apart.
    const CurrentDirectory inside(current.Path());
    current.Write("both.dll", "MZ");
    current.Write("here.dll", "MZ");
    dir.Write("rt/both.dll", "MZ");
    // For both.dll, present in both places, Resolve keeps the bare name found in the current
    // directory, while Existence gives the path beside the manifest. here.dll exists only in the
    // current directory, so both modes keep the bare name. none.dll exists nowhere, so both report
    // the path beside the manifest and the entry is not usable.
    const struct {
        const char* library;
        bool usable;
        std::string resolved;       // with LibraryLookup::Resolve
        std::string foundFirst;     // with LibraryLookup::Existence
    } cases[] = {
        {"both.dll", true, "both.dll", dir.PathOf("rt/both.dll")},
        {"here.dll", true, "here.dll", "here.dll"},
        {"none.dll", false, dir.PathOf("rt/none.dll"), dir.PathOf("rt/none.dll")},
    };
    for (const auto& c : cases) {
        const std::string manifest =
            dir.Write("rt/m.json", std::string(R"({"runtime": {"name": "A", "library_path": ")") + c.library + "\"}}");
        const ManifestReading resolved = ReadRuntimeManifest(manifest, LibraryLookup::Resolve);
        const ManifestReading existence = ReadRuntimeManifest(manifest, LibraryLookup::Existence);
        EXPECT_EQ(resolved.state == ManifestState::Usable, c.usable) << c.library;
        EXPECT_EQ(existence.state, resolved.state) << c.library << ": only the path may differ";
        EXPECT_EQ(resolved.libraryPath, c.resolved) << c.library;
        EXPECT_EQ(existence.libraryPath, c.foundFirst) << c.library;
    }
}

TEST(CatalogueCores, AnEntryIsActiveByItsLowerCasedPath) {
    TempDir dir;
    const std::string manifest = WriteRuntime(dir, "Rt/Alpha", "Alpha");
    const ManifestReading reading = ReadRuntimeManifest(manifest);
    // The item is active when the given text equals the lower-cased manifest path; the trailing
    // space shows no trimming happens at this step.
    EXPECT_TRUE(RuntimeItem(manifest, reading, LowerCase(manifest)).Active);
    EXPECT_FALSE(RuntimeItem(manifest, reading, manifest + " ").Active);
    const TOXR_Item item = RuntimeItem(manifest, reading, "none");
    EXPECT_EQ(item.ManifestPath, manifest);
    EXPECT_EQ(item.Name, "Alpha");
    EXPECT_EQ(item.IconIndex, -1);
}

}  // namespace
