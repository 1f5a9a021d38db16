/*
 * Formats the lines the guard prints and its lost-fight message. Joined concatenates the pieces by
 * appending. Each line about a view begins with Start: the calendar time, two spaces, the view's
 * name and two spaces. Strings that come from the registry or from manifests pass through
 * VisibleText, and paths are also quoted. FoundText turns what the guard read into the `found`
 * part of RestoredLine.
 */
#include "ctl/reports/guard_text.hpp"

#include <initializer_list>

#include "ctl/views/arch.hpp"
#include "ctl/views/runtime_text.hpp"
#include "platform/base/text.hpp"

namespace {

// Built by appending: GCC 12 warns falsely (-Wrestrict) about chains of "literal" + std::string.
std::string Joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) text += part;
    return text;
}

// Paths and names come from other programs: a control character in one must not break the line.
std::string Quoted(std::string_view text) { return Joined({"\"", VisibleText(text), "\""}); }

// The shared prefix of per-view lines, for example "2024-06-22 10:04:31  x64  ".
std::string Start(const CalendarTime& time, const GuardTarget& target) {
    return Joined({CalendarText(time), "  ", ArchName(target.view), "  "});
}

}  // namespace

// The checks run in order: a key that did not open gives "no key", a missing value gives
// "nothing", a value readable as a runtime text is quoted, and anything else falls back to its
// type and data.
std::string FoundText(const ActiveRuntimeSetting& setting) {
    if (!setting.keyOpened) return "no key";
    if (!setting.value) return "nothing";
    if (const std::optional<std::string> text = ActiveRuntimeText(setting)) return Quoted(*text);
    return VisibleText(DataText(setting.value));
}

std::string GuardingLine(const CalendarTime& time, const GuardTarget& target) {
    return Joined({Start(time, target), "guarding ", VisibleText(target.label), " (", VisibleText(target.manifestPath),
                   ") until Ctrl+C\n"});
}

std::string RestoredLine(const CalendarTime& time, const GuardTarget& target, std::string_view found) {
    return Joined({Start(time, target), "found ", found, ", restored ", Quoted(target.manifestPath), "\n"});
}

std::string HoldsLine(const CalendarTime& time, const GuardTarget& target) {
    return Joined({Start(time, target), VisibleText(target.label), " is active (", VisibleText(target.manifestPath),
                   "); nothing to restore\n"});
}

// This line concerns no view, so it has only the time before "stopped by".
std::string StoppedLine(const CalendarTime& time, std::string_view reason) {
    return Joined({CalendarText(time), "  stopped by ", reason, "\n"});
}

// The count comes from lost.takeBacks, while "within a minute" is fixed text, for example "... in
// the x64 view: 5 take-backs within a minute; the guard stops restoring Oculus".
std::string LostFightMessage(const GuardTarget& target, const LostFight& lost) {
    return Joined({lost.value, " keeps coming back into \"ActiveRuntime\" in the ", ArchName(target.view), " view: ",
                   std::to_string(lost.takeBacks), " take-backs within a minute; the guard stops restoring ",
                   VisibleText(target.label)});
}
