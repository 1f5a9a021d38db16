// The listing's indexes and active flags against Tolvane.exe's own discovery, on the same real
// registry: for each machine state, the entries that the listing gives index i are the ones
// RuntimeList holds at i.

#include "catalogue/runtimes/listing.hpp"

#include <gtest/gtest.h>

#include "catalogue/runtimes/discovery.hpp"
#include "catalogue/runtimes/list.hpp"
#include "platform/base/errors.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/scratch_registry_win.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// The OpenXR key and its AvailableRuntimes subkey. Each case writes its values under these.
const std::string openXrKey = "Software\\Khronos\\OpenXR\\1";
const std::string availableKey = openXrKey + "\\AvailableRuntimes";

// For each case, the test sets up the registry and runs DiscoverRuntimes into the global
// RuntimeList. It then lists the same 64-bit view. Every indexed entry must match the RuntimeList
// record at its index in path, name and active flag. The count of indexed entries must also equal
// the list's size, so neither side has extra records.
TEST(RuntimeListingAgainstDiscovery, GivesTheIndexesTolvaneGives) {
    TempDir dir;
    const std::string alpha = WriteRuntime(dir, "a-alpha/m", "Alpha");
    const std::string bravo = WriteRuntime(dir, "b-bravo/m", "Bravo");
    const std::string charlie = WriteRuntime(dir, "c-charlie/m", "Charlie");
    const std::string noLibrary = dir.Write("b-nolib/m.json", R"({"runtime": {"name": "NoLib", "library_path": "x.dll"}})");
    const std::string broken = dir.Write("b-broken/m.json", "{\"runtime\": {\"name\": \"A\",}}");
    const std::string missing = dir.PathOf("b-missing/m.json");

    const struct {
        const char* label;
        std::vector<std::string> names;
        std::string active;  // "" for none; "dword" for a REG_DWORD 1
    } cases[] = {
        {"usable and not", {alpha, noLibrary, missing, bravo, charlie}, bravo},
        {"an unreadable manifest in the middle", {alpha, broken, charlie}, charlie},
        {"ActiveRuntime of the wrong type", {alpha, bravo}, "dword"},
        {"letter case and blanks", {alpha, " " + bravo + " ", charlie}, "  " + bravo + "\t"},
        {"the unnamed value", {"", alpha}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Built inside the loop, so each case gets its own ScratchRegistry instance.
        ScratchRegistry scratch;
        scratch.CreateKey(availableKey);
        for (const std::string& name : c.names) scratch.SetDword(availableKey, name, 0);
        if (c.active == "dword") {
            scratch.SetDword(openXrKey, "ActiveRuntime", 1);
        } else if (!c.active.empty()) {
            scratch.SetString(openXrKey, "ActiveRuntime", c.active);
        }

        // RuntimeList is global, so it is emptied before each discovery. Otherwise records from an
        // earlier case would shift the indexes compared below.
        RuntimeList.clear();
        try {
            DiscoverRuntimes();
        } catch (const Exception&) {
            // Tolvane.exe reports it and shows what it had found until then.
        }
        const RuntimeListing listing = ListRuntimes(ReadRegistration(RegistryView::Bits64));

        size_t indexed = 0;
        for (const ListedRuntime& entry : listing.runtimes) {
            // An entry without an index has no counterpart in RuntimeList.
            if (!entry.tolvaneIndex) continue;
            ++indexed;
            const auto index = static_cast<size_t>(*entry.tolvaneIndex);
            ASSERT_LT(index, RuntimeList.size()) << entry.manifestPath;
            EXPECT_EQ(RuntimeList[index].ManifestPath, entry.manifestPath);
            EXPECT_EQ(RuntimeList[index].Name, entry.DisplayName());
            EXPECT_EQ(RuntimeList[index].Active, entry.active) << entry.manifestPath;
        }
        EXPECT_EQ(indexed, RuntimeList.size());
    }
    // Emptied again so the global list carries no records into later tests.
    RuntimeList.clear();
}

}  // namespace
