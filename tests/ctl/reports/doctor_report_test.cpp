// The human and JSON forms of the doctor's report, for a report made by hand. The JSON is read
// back with the lenient reader, which knows nothing of the writer.

#include "ctl/reports/doctor_report.hpp"

#include <gtest/gtest.h>

#include "platform/json/reader.hpp"

namespace {

// A hand-made report. The x64 view does not load its active runtime and holds one error and one
// warning; the x86 view loads it and holds no findings; there is one Info finding for both views.
// Each finding's fields are, in order, id, severity, subject, message and advice, as the JSON test
// reads them back.
DoctorReport TwoViews() {
    DoctorReport report;
    ViewReport x64;
    x64.view = RegistryView::Bits64;
    x64.activeRuntimeLoads = false;
    x64.findings = {
        {"library-wrong-machine", Severity::Error, "C:\\rt\\rt.dll", "The library is built for x86.", "Reinstall."},
        {"entry-stale", Severity::Warning, "C:\\old\\m.json", "The manifest does not exist.", "Delete it."},
    };
    ViewReport x86;
    x86.view = RegistryView::Bits32;
    x86.activeRuntimeLoads = true;
    report.views = {x64, x86};
    report.general = {{"views-differ", Severity::Info, "ActiveRuntime (x64 and x86 views)", "They differ.", "Choose one."}};
    return report;
}

// The text lists each view with its findings, then the findings for both views and the
// environment. It ends with one summary line counting errors, warnings and notes (Info findings)
// and saying per view whether its applications get the active runtime.
TEST(DoctorText, ListsTheFindingsByViewAndSumsUp) {
    EXPECT_EQ(DoctorText(TwoViews()),
              "x64 (64-bit applications): the active runtime does not load\n"
              "  error    library-wrong-machine  C:\\rt\\rt.dll\n"
              "             The library is built for x86.\n"
              "             advice: Reinstall.\n"
              "  warning  entry-stale  C:\\old\\m.json\n"
              "             The manifest does not exist.\n"
              "             advice: Delete it.\n"
              "\n"
              "x86 (32-bit applications): the active runtime loads\n"
              "  no findings\n"
              "\n"
              "both views and the environment:\n"
              "  info     views-differ  ActiveRuntime (x64 and x86 views)\n"
              "             They differ.\n"
              "             advice: Choose one.\n"
              "\n"
              "1 error, 1 warning, 1 note: x64 applications do not get the active runtime; x86 applications get "
              "the active runtime.\n");

    // With a single view and no general findings, there is no "both views" section, and the zero
    // counts are in the plural.
    DoctorReport one;
    one.views.push_back({RegistryView::Bits64, true, {}});
    EXPECT_EQ(DoctorText(one),
              "x64 (64-bit applications): the active runtime loads\n"
              "  no findings\n"
              "\n"
              "0 errors, 0 warnings, 0 notes: x64 applications get the active runtime.\n");
}

// Like TwoViews' x64 view this one has activeRuntimeLoads false, but it holds an active-absent
// finding; its heading says no runtime is active and the summary says its applications get none.
TEST(DoctorText, SaysWhenAViewHasNoActiveRuntime) {
    DoctorReport report;
    report.views.push_back({RegistryView::Bits32, false, {{"active-absent", Severity::Info, "k", "None.", "Set one."}}});
    const std::string text = DoctorText(report);
    EXPECT_EQ(text.rfind("x86 (32-bit applications): no runtime is active\n", 0), 0u) << text;
    EXPECT_NE(text.find("0 errors, 0 warnings, 1 note: x86 applications get none.\n"), std::string::npos) << text;
}

// The document carries schema 1, one object per view in order with its arch and
// activeRuntimeLoads, and the general findings under the top-level "findings".
TEST(DoctorJson, HoldsEachViewsVerdictAndEveryFinding) {
    const std::optional<JsonValue> document = ReadJson(DoctorJson(TwoViews()));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Member("schema")->ToText(), "1");
    const auto views = document->Member("views")->ArrayElements();
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].Member("arch")->StringValue(), "x64");
    EXPECT_FALSE(views[0].Member("activeRuntimeLoads")->BooleanValue());
    EXPECT_EQ(views[1].Member("arch")->StringValue(), "x86");
    EXPECT_TRUE(views[1].Member("activeRuntimeLoads")->BooleanValue());
    EXPECT_TRUE(views[1].Member("findings")->ArrayElements().empty());

    const auto findings = views[0].Member("findings")->ArrayElements();
    ASSERT_EQ(findings.size(), 2u);
    const char* const members[] = {"id", "severity", "subject", "message", "advice"};
    const char* const first[] = {"library-wrong-machine", "error", "C:\\rt\\rt.dll", "The library is built for x86.",
                                 "Reinstall."};
    // Every one of the five members of the first finding is a string equal to what TwoViews gave
    // it; the severity comes out in lower case.
    for (size_t i = 0; i < std::size(members); ++i)
        EXPECT_EQ(findings[0].Member(members[i])->StringValue(), first[i]) << members[i];
    EXPECT_EQ(findings[1].Member("severity")->StringValue(), "warning");
    const auto general = document->Member("findings")->ArrayElements();
    ASSERT_EQ(general.size(), 1u);
    EXPECT_EQ(general[0].Member("severity")->StringValue(), "info");
}

}  // namespace
