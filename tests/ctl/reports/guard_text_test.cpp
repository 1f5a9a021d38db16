// The guard's lines, one per event, and the words for what "ActiveRuntime" held.

#include "ctl/reports/guard_text.hpp"

#include <gtest/gtest.h>

#include "platform/base/text.hpp"
#include "tests/support/registry_values.hpp"

namespace {

// String values are quoted whether REG_SZ or REG_EXPAND_SZ, a DWORD appears as its type and
// number, a missing value as "nothing", and an unopened key as "no key". The newline inside the
// second path comes out as a three-byte sequence rather than a line break, so an event stays on
// one line. The literal is split because "b" would otherwise continue the hex escape.
TEST(GuardText, FoundSaysWhatTheValueHeld) {
    const struct {
        ActiveRuntimeSetting setting;
        const char* text;
    } cases[] = {
        {{true, 0, StringValue("C:\\Steam\\steamxr.json", RegistryStringType)}, "\"C:\\Steam\\steamxr.json\""},
        {{true, 0, StringValue("C:\\a\nb.json", RegistryExpandStringType)}, "\"C:\\a\xE2\x90\x8A" "b.json\""},
        {{true, 0, RegistryValue{RegistryDwordType, {1, 0, 0, 0}}}, "REG_DWORD 1"},
        {{true, 0, std::nullopt}, "nothing"},
        {{false, 2, std::nullopt}, "no key"},
    };
    for (const auto& c : cases) EXPECT_EQ(FoundText(c.setting), c.text);
}

// Each event line is the time, two blanks, the view's arch, two blanks and the event, ending in a
// newline. StoppedLine has no view. LostFightMessage takes what was found and the count of
// take-backs, and has no time and no newline.
TEST(GuardText, EachLineStartsWithTheTimeAndTheView) {
    const CalendarTime time{2024, 6, 22, 10, 4, 31};
    const GuardTarget target{RegistryView::Bits32, "C:\\Oculus\\oculus.json", "Oculus"};
    EXPECT_EQ(GuardingLine(time, target), "2024-06-22 10:04:31  x86  guarding Oculus (C:\\Oculus\\oculus.json) until Ctrl+C\n");
    EXPECT_EQ(RestoredLine(time, target, "\"C:\\s.json\""),
              "2024-06-22 10:04:31  x86  found \"C:\\s.json\", restored \"C:\\Oculus\\oculus.json\"\n");
    EXPECT_EQ(HoldsLine(time, target), "2024-06-22 10:04:31  x86  Oculus is active (C:\\Oculus\\oculus.json); nothing to restore\n");
    EXPECT_EQ(StoppedLine(time, "Ctrl+Break"), "2024-06-22 10:04:31  stopped by Ctrl+Break\n");
    EXPECT_EQ(LostFightMessage(target, {"\"C:\\s.json\"", 6}),
              "\"C:\\s.json\" keeps coming back into \"ActiveRuntime\" in the x86 view: 6 take-backs within a minute; "
              "the guard stops restoring Oculus");
}

}  // namespace
