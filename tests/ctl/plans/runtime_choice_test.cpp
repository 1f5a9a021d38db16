// Which entry a <runtime> names: by index, by path, by name exact or in part, and the errors
// for none or several; the counterpart in the other view; usable entries only, unless forced.

#include "ctl/plans/runtime_choice.hpp"

#include <gtest/gtest.h>

#include "ctl/cli/command_failure.hpp"
#include "ctl/plans/set_plan.hpp"
#include "ctl/reports/set_report.hpp"
#include "platform/base/errors.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Unlike the guard test's helper, every entry here has no registry data and the key always opens;
// the ActiveRuntime part keeps its default.
RuntimeListing Listing(RegistryView view, const std::vector<std::string>& names) {
    OpenXrRegistration registration;
    registration.view = view;
    registration.available.keyOpened = true;
    for (const std::string& name : names) registration.available.entries.push_back({name, std::nullopt});
    return ListRuntimes(registration);
}

// Upper-cases ASCII letters only; every other byte passes through unchanged.
std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Runs the action and returns the code of the ECommandFailure it throws, copying the message and
// details out when pointers are given. If nothing is thrown it returns ExitCode::Done. Exceptions
// of other types, such as EUsageError, pass through to the caller.
ExitCode FailureCode(const std::function<void()>& action, std::string* message = nullptr,
                     std::vector<std::string>* details = nullptr) {
    try {
        action();
    } catch (const ECommandFailure& failure) {
        if (message) *message = failure.Message();
        if (details) *details = failure.Details();
        return failure.Code();
    }
    return ExitCode::Done;
}

// Each "/" as "\\" and each "\\" as "/".
std::string SlashesSwapped(std::string path) {
    // For example, "C:/a\b" becomes "C:\a/b".
    for (char& c : path) c = c == '/' ? '\\' : c == '\\' ? '/' : c;
    return path;
}

// x64 is declared last so that the manifests it lists are already written. It holds five entries
// in that order: the missing manifest sits at position 2, and vd, whose x.dll is never written, at
// position 4.
class RuntimeChoiceTest : public testing::Test {
protected:
    TempDir dir;
    const std::string steam = WriteRuntime(dir, "steam/steamxr", "SteamVR");
    const std::string steamBeta = WriteRuntime(dir, "steambeta/steamxr", "SteamVR Beta");
    const std::string oculus = WriteRuntime(dir, "oculus/oculus", "Oculus");
    const std::string vd = dir.Write("vd/vd.json", R"({"runtime": {"name": "Virtual Desktop", "library_path": "x.dll"}})");
    const std::string gone = dir.PathOf("gone/gone.json");
    const RuntimeListing x64 = Listing(RegistryView::Bits64, {steam, steamBeta, gone, oculus, vd});
};

// Each text must resolve to that very element of x64.runtimes, checked by address. The index "2"
// reaches position 3 because list numbers only the usable entries. Leading zeros are accepted. An
// exact name ignoring case wins over a longer name that merely contains it, and a part of a name
// picks the single name holding it.
TEST_F(RuntimeChoiceTest, FindsTheEntryByIndexPathOrName) {
    const struct {
        std::string text;
        size_t entry;  // in x64.runtimes
    } cases[] = {
        {"0", 0}, {"2", 3}, {"002", 3},          // indexes as list shows them: gone and vd have none
        {steam, 0}, {" " + Upper(steam) + " ", 0}, {gone, 2}, {vd, 4},  // paths, compared as Tolvane compares
        {SlashesSwapped(oculus), 3},                                     // with either slash
        {"steamvr", 0}, {"OCULUS", 3},           // exact names, letter case ignored, win over parts
        {"beta", 1}, {"desk", 4}, {"ulu", 3},    // the one name that holds the text
    };
    for (const auto& c : cases) EXPECT_EQ(&ChooseRuntime(x64, c.text), &x64.runtimes[c.entry]) << c.text;
}

// Every failing text gives NoSuchRuntime. candidates counts detail lines containing ".json", which
// are the lines naming an entry: 2 for a name held by two entries, and all 5 registered entries
// otherwise. An index too large for any count still gives the index message. A near miss gets a
// suggestion. "gone" matches nothing, since a missing manifest has no name.
TEST_F(RuntimeChoiceTest, NoneOrSeveralIsExitCodeThree) {
    const struct {
        std::string text;
        const char* message;
        size_t candidates;  // detail lines that name an entry
    } cases[] = {
        {"steam", "\"steam\" matches 2 runtimes in the x64 view; name one by its index or manifest path:", 2},
        {"3", "no runtime has the index 3 in the x64 view", 5},
        {"99999999999", "no runtime has the index 99999999999 in the x64 view", 5},
        {"pico", "no runtime in the x64 view is called \"pico\"", 5},
        {"ocolus", "no runtime in the x64 view is called \"ocolus\" (did you mean \"Oculus\"?)", 5},
        {"gone", "no runtime in the x64 view is called \"gone\"", 5},  // no name: a path or nothing
        {"C:\\VR\\pico.json", "no runtime in the x64 view is registered at \"C:\\VR\\pico.json\"", 5},
    };
    for (const auto& c : cases) {
        std::string message;
        std::vector<std::string> details;
        EXPECT_EQ(FailureCode([&] { ChooseRuntime(x64, c.text); }, &message, &details), ExitCode::NoSuchRuntime)
            << c.text;
        EXPECT_EQ(message, c.message);
        const size_t named = std::count_if(details.begin(), details.end(),
                                           [](const std::string& line) { return line.find(".json") != std::string::npos; });
        EXPECT_EQ(named, c.candidates) << c.text;
    }
    // With nothing registered in the view, the message adds that fact after the name that was not
    // found.
    std::string message;
    EXPECT_EQ(FailureCode([&] { ChooseRuntime(Listing(RegistryView::Bits32, {}), "steam"); }, &message),
              ExitCode::NoSuchRuntime);
    EXPECT_EQ(message, "no runtime in the x86 view is called \"steam\"; no runtime is registered in the x86 view");
    // A text of blanks is rejected as a usage error before any lookup, not as a failed choice.
    EXPECT_THROW(ChooseRuntime(x64, " "), EUsageError);
}

// CounterpartIn looks in the other view for the entry with the same name, ignoring letter case. An
// entry with no name is matched by its path instead. The beta entry has no counterpart, so that
// lookup fails with NoSuchRuntime.
TEST_F(RuntimeChoiceTest, TheOtherViewHasTheEntryOfTheSameName) {
    const std::string steam32 = WriteRuntime(dir, "steam32/steamxr", "steamvr");
    const std::string oculus32 = WriteRuntime(dir, "oculus32/oculus", "Oculus");
    const RuntimeListing x86 = Listing(RegistryView::Bits32, {oculus32, steam32, gone});
    EXPECT_EQ(&CounterpartIn(x86, x64.runtimes[0]), &x86.runtimes[1]) << "letter case ignored";
    EXPECT_EQ(&CounterpartIn(x86, x64.runtimes[3]), &x86.runtimes[0]);
    EXPECT_EQ(&CounterpartIn(x86, x64.runtimes[2]), &x86.runtimes[2]) << "without a name, the same path";
    EXPECT_EQ(FailureCode([&] { CounterpartIn(x86, x64.runtimes[1]); }), ExitCode::NoSuchRuntime);

    // Two x86 entries whose names differ only in case both match the x64 entry at position 0, so
    // the counterpart is ambiguous and the lookup fails.
    const RuntimeListing twice = Listing(RegistryView::Bits32, {steam32, WriteRuntime(dir, "other/steamxr", "SteamVR")});
    EXPECT_EQ(FailureCode([&] { CounterpartIn(twice, x64.runtimes[0]); }), ExitCode::NoSuchRuntime);
}

// PlanSet yields one planned write per listing, in listing order, and each holds a pointer into
// `both`. So `both` must outlive the plan; copying the listings into a temporary would leave those
// pointers dangling.
TEST_F(RuntimeChoiceTest, SetPlansEveryViewBeforeItAsksForUsability) {
    const RuntimeListing x86 = Listing(RegistryView::Bits32, {WriteRuntime(dir, "steam32/steamxr", "SteamVR")});
    const std::vector<RuntimeListing> both = {x64, x86};  // the plan points into them
    const std::vector<PlannedWrite> plan = PlanSet(both, "steamvr", false);
    ASSERT_EQ(plan.size(), 2u);
    EXPECT_EQ(plan[0].entry, &both[0].runtimes[0]);
    EXPECT_EQ(plan[1].entry, &both[1].runtimes[0]);
    EXPECT_EQ(WritesOf(plan)[1].view, RegistryView::Bits32);
    EXPECT_EQ(WritesOf(plan)[1].manifestPath, x86.runtimes[0].manifestPath);
    EXPECT_EQ(SetReport(plan), "x64: SteamVR is active (" + steam + ")\nx86: SteamVR is active (" +
                                   x86.runtimes[0].manifestPath + ")\n");

    // The last case names an entry that is unusable in x64 and also missing from x86. It gets
    // NoSuchRuntime, not NotUsable, so every view is resolved before usability is checked. Force
    // lets the missing manifest through to Done.
    const struct {
        const char* label;
        std::vector<RuntimeListing> listings;
        std::string runtime;
        bool force;
        ExitCode code;
    } cases[] = {
        {"a missing library", {x64}, "virtual desktop", false, ExitCode::NotUsable},
        {"a missing manifest", {x64}, gone, false, ExitCode::NotUsable},
        {"forced", {x64}, gone, true, ExitCode::Done},
        {"missing in x86", {x64, x86}, "oculus", false, ExitCode::NoSuchRuntime},
        {"unusable, and missing in x86: the views decide first", {x64, x86}, "virtual desktop", false,
         ExitCode::NoSuchRuntime},
    };
    // Done here only means PlanSet threw nothing.
    for (const auto& c : cases)
        EXPECT_EQ(FailureCode([&] { PlanSet(c.listings, c.runtime, c.force); }), c.code) << c.label;

    // The message for an unusable entry names the missing library's full path and ends with the
    // hint that --force sets it anyway.
    std::string message;
    FailureCode([&] { PlanSet({x64}, "virtual desktop", false); }, &message);
    EXPECT_EQ(message, "\"Virtual Desktop\" in the x64 view is not usable: library missing (" + dir.PathOf("vd/x.dll") +
                           "); --force sets it all the same");
}

}  // namespace
