// What the guard keeps in each view, and what a fresh reading of a view says of it: real
// manifests on disk, registrations as read.

#include "ctl/plans/guard_check.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "ctl/cli/command_failure.hpp"
#include "ctl/plans/guard_targets.hpp"
#include "platform/base/text.hpp"
#include "tests/support/registry_values.hpp"
#include "tests/support/runtime_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Builds a listing the way the program reads one. Each name becomes an available entry with DWORD
// 0 data, and `active` becomes the ActiveRuntime setting. When keyOpened is false, both parts
// report the key as not opened and the setting carries 2 instead of 0, which the "nothing to
// guard" cases use for a view with no key.
RuntimeListing Listing(RegistryView view, const std::vector<std::string>& names, std::optional<RegistryValue> active,
                       bool keyOpened = true) {
    OpenXrRegistration registration;
    registration.view = view;
    registration.active = {keyOpened, keyOpened ? 0 : 2, std::move(active)};
    registration.available.keyOpened = keyOpened;
    for (const std::string& name : names) registration.available.entries.push_back({name, DwordValue(0)});
    return ListRuntimes(registration);
}

// Each member initializer writes a manifest under dir, so dir must stay declared first: members
// are built in declaration order. alpha32 is named "alpha" in lower case so that it is alpha's
// counterpart by name ignoring case. noLibrary names an x.dll that is never written. broken has a
// trailing comma, so its manifest cannot be parsed.
class GuardCheckTest : public testing::Test {
protected:
    TempDir dir;
    const std::string alpha = WriteRuntime(dir, "alpha/a", "Alpha");
    const std::string bravo = WriteRuntime(dir, "bravo/b", "Bravo");
    const std::string alpha32 = WriteRuntime(dir, "alpha32/a", "alpha");
    const std::string noLibrary = dir.Write("nolib/n.json", R"({"runtime": {"name": "NoLib", "library_path": "x.dll"}})");
    const std::string broken = dir.Write("broken/m.json", "{\"runtime\": {\"name\": \"A\",}}");
};

// Every case lists a fresh x64 view and checks the one target naming alpha. The target is only
// Gone when alpha is no longer among the registered entries, even if ActiveRuntime still names it.
// While alpha stays registered, a value other than alpha's path, no value at all, or a DWORD are
// all TakenBack.
TEST_F(GuardCheckTest, AFreshReadingHoldsIsTakenBackOrSaysTheRuntimeIsGone) {
    const GuardTarget target{RegistryView::Bits64, alpha, "Alpha"};
    // upper is alpha with its last five characters (".json") cut off, given ".JSON" instead and a
    // blank at each end. For example, ".../alpha/a.json" becomes " .../alpha/a.JSON ", so the
    // Holds case shows that the comparison ignores the surrounding blanks and the letter case of
    // the path.
    std::string upper = " ";
    upper.append(alpha.begin(), alpha.end() - 5);
    upper += ".JSON ";
    const struct {
        const char* what;
        std::vector<std::string> registered;
        std::optional<RegistryValue> active;
        GuardFinding finding;
        const char* reason;  // the start of it, for Gone
    } cases[] = {
        {"named as set writes it", {alpha, bravo}, StringValue(alpha, RegistryExpandStringType), GuardFinding::Holds, ""},
        {"named as a REG_SZ in other letters, with blanks", {bravo, alpha}, StringValue(upper, RegistryStringType),
         GuardFinding::Holds, ""},
        {"another runtime", {alpha, bravo}, StringValue(bravo, RegistryStringType), GuardFinding::TakenBack, ""},
        {"no value", {alpha, bravo}, std::nullopt, GuardFinding::TakenBack, ""},
        {"a DWORD", {alpha, bravo}, DwordValue(1), GuardFinding::TakenBack, ""},
        {"no longer registered", {bravo}, StringValue(bravo, RegistryStringType), GuardFinding::Gone,
         "\"Alpha\" is no longer registered in the x64 view: it was uninstalled; the guard stops and writes nothing"},
        {"no longer registered, still named", {bravo}, StringValue(alpha, RegistryStringType), GuardFinding::Gone,
         "\"Alpha\" is no longer registered in the x64 view"},
    };
    // SCOPED_TRACE labels any failure inside this iteration with the case's description, since all
    // cases share the same assertions.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const GuardVerdict verdict = CheckView(Listing(RegistryView::Bits64, c.registered, c.active), target);
        EXPECT_EQ(verdict.finding, c.finding);
        // rfind with position 0 returns 0 only when the reason begins with the expected text. An
        // empty expectation matches any reason, so the Holds and TakenBack cases leave their
        // reason unchecked.
        EXPECT_EQ(verdict.reason.rfind(c.reason, 0), 0u) << verdict.reason;
    }
}

// The three entries here stay registered and named as active, so only the state of the entry
// itself decides the verdict: a manifest that was never written, a manifest whose library file is
// absent, and a manifest that does not parse. Each must give Gone with exactly the reason shown.
TEST_F(GuardCheckTest, AnEntryThatIsNoLongerUsableIsGone) {
    // PathOf only forms the path inside the temporary folder; nothing is written there, so this
    // manifest is missing on disk.
    const std::string gone = dir.PathOf("gone/g.json");
    const struct {
        GuardTarget target;
        std::string reason;
    } cases[] = {
        {{RegistryView::Bits32, gone, "Gone"},
         "the manifest of \"Gone\" in the x86 view is gone (" + gone +
             "): the runtime was uninstalled; the guard stops and writes nothing"},
        {{RegistryView::Bits32, noLibrary, "NoLib"},
         "\"NoLib\" in the x86 view is not usable: library missing (" + dir.PathOf("nolib/x.dll") +
             "); the guard stops and writes nothing"},
        {{RegistryView::Bits32, broken, broken},
         "\"" + broken + "\" in the x86 view is not usable: Error at line 1, Pos 26: Unexpected token (}) encountered; "
         "the guard stops and writes nothing"},
    };
    // The broken manifest yields no name, so its target is labelled with its own path and the
    // reason quotes that path followed by the JSON reader's own error text.
    for (const auto& c : cases) {
        // All three entries are registered in each iteration, so the target is always found;
        // ActiveRuntime names the target's own manifest as REG_EXPAND_SZ.
        const RuntimeListing listing = Listing(RegistryView::Bits32, {gone, noLibrary, broken},
                                               StringValue(c.target.manifestPath, RegistryExpandStringType));
        const GuardVerdict verdict = CheckView(listing, c.target);
        EXPECT_EQ(verdict.finding, GuardFinding::Gone) << c.reason;
        EXPECT_EQ(verdict.reason, c.reason);
    }
}

// Once judged, an entry the loader would not load is gone for the guard too, unless it keeps
// it with --force.
TEST_F(GuardCheckTest, AnEntryTheLoaderRejectsIsGoneUnlessForced) {
    // The runtime is usable on disk and active, so only the loader's judgement set below can make
    // it Gone.
    RuntimeListing listing = Listing(RegistryView::Bits64, {alpha, bravo}, StringValue(alpha, RegistryExpandStringType));
    // The judgement's reason starts with an upper-case letter; the verdict below quotes it after a
    // colon starting in lower case.
    listing.runtimes[0].loader = LoaderJudgement{false, "The library is built for x86, but ...", "32-bit library"};
    GuardTarget target{RegistryView::Bits64, alpha, "Alpha"};
    GuardVerdict verdict = CheckView(listing, target);
    EXPECT_EQ(verdict.finding, GuardFinding::Gone);
    EXPECT_EQ(verdict.reason,
              "\"Alpha\" in the x64 view is not usable: the OpenXR loader would not load it: the library is built for "
              "x86, but ...; the guard stops and writes nothing; --force keeps it all the same");
    // With force, the same loader-rejected entry holds instead of stopping the guard.
    target.force = true;
    EXPECT_EQ(CheckView(listing, target).finding, GuardFinding::Holds);
    // Once the loader accepts the entry, it holds without force as well.
    listing.runtimes[0].loader->loads = true;
    target.force = false;
    EXPECT_EQ(CheckView(listing, target).finding, GuardFinding::Holds);
}

// Without a runtime name, each view's target is whatever ActiveRuntime names in it. With a name,
// the target is the entry chosen in the first view plus its counterpart of the same name in each
// other view. That is why "ALPHA" yields "Alpha" in x64 and the lower-case "alpha" in x86.
TEST_F(GuardCheckTest, TargetsAreTheActiveEntriesOrTheOnesSetWouldWrite) {
    const std::vector<RuntimeListing> listings = {
        Listing(RegistryView::Bits64, {alpha, bravo}, StringValue(bravo, RegistryExpandStringType)),
        Listing(RegistryView::Bits32, {alpha32}, StringValue(alpha32, RegistryStringType)),
    };
    // Renders each target as "view label path", with the view cast to int; the expected strings
    // show 0 for Bits64 and 1 for Bits32.
    const auto described = [](const std::vector<GuardTarget>& targets) {
        std::vector<std::string> texts;
        for (const GuardTarget& t : targets)
            texts.push_back(std::to_string(static_cast<int>(t.view)) + " " + t.label + " " + t.manifestPath);
        return texts;
    };
    EXPECT_EQ(described(ChooseGuardTargets(listings, std::nullopt)),
              (std::vector<std::string>{"0 Bravo " + bravo, "1 alpha " + alpha32}))
        << "each view keeps what is active in it";
    EXPECT_EQ(described(ChooseGuardTargets(listings, "ALPHA")),
              (std::vector<std::string>{"0 Alpha " + alpha, "1 alpha " + alpha32}))
        << "a runtime by name, and its counterpart, as set chooses them";
    // "0" is read as an index, so it picks alpha even though bravo is the active entry.
    EXPECT_EQ(described(ChooseGuardTargets({listings[0]}, "0")), (std::vector<std::string>{"0 Alpha " + alpha}));
}

// Each listing leaves nothing to choose: no key, no value, a DWORD, a path that is not registered,
// and a name that matches no entry. ChooseGuardTargets must throw ECommandFailure with
// NoSuchRuntime and exactly this message. Reaching ADD_FAILURE means it returned instead.
TEST_F(GuardCheckTest, NothingToGuardIsExitCodeThreeSayingWhy) {
    const struct {
        RuntimeListing listing;
        std::optional<std::string> runtime;
        std::string message;
    } cases[] = {
        {Listing(RegistryView::Bits64, {}, std::nullopt, false), std::nullopt,
         "nothing to guard in the x64 view: no OpenXR runtime is registered there (HKLM\\Software\\Khronos\\OpenXR\\1 "
         "is missing); name the runtime to keep"},
        {Listing(RegistryView::Bits32, {alpha}, std::nullopt), std::nullopt,
         "nothing to guard in the x86 view: \"ActiveRuntime\" holds no path; name the runtime to keep"},
        {Listing(RegistryView::Bits64, {alpha}, DwordValue(1)), std::nullopt,
         "nothing to guard in the x64 view: \"ActiveRuntime\" holds REG_DWORD 1, not a path; name the runtime to keep"},
        {Listing(RegistryView::Bits64, {alpha}, StringValue("C:\\else.json", RegistryStringType)), std::nullopt,
         "nothing to guard in the x64 view: \"ActiveRuntime\" names no registered runtime (C:\\else.json); name the "
         "runtime to keep"},
        {Listing(RegistryView::Bits64, {alpha, bravo}, std::nullopt), "charlie",
         "no runtime in the x64 view is called \"charlie\""},
    };
    for (const auto& c : cases) {
        try {
            ChooseGuardTargets({c.listing}, c.runtime);
            ADD_FAILURE() << "no failure: " << c.message;
        } catch (const ECommandFailure& failure) {
            EXPECT_EQ(failure.Code(), ExitCode::NoSuchRuntime);
            EXPECT_EQ(failure.Message(), c.message);
        }
    }
}

}  // namespace
