// The journal's own rules on real files in a scratch folder: a change read back exactly as it
// was written, the number each gets, the bound of 1,000 changes, damage passed over, what undo
// restores and when it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "catalogue/journal/change_json.hpp"
#include "catalogue/journal/journal.hpp"
#include "catalogue/journal/undo_plan.hpp"
#include "platform/base/calendar_time.hpp"
#include "platform/base/errors.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

// Both paths sit inside the scratch folder, and nothing here creates them, so a fresh folder
// starts with no journal file at all.
JournalFiles FilesIn(const TempDir& dir) { return {dir.PathOf("journal"), dir.PathOf("journal/changes.jsonl")}; }

// The three writes cover a registry string in the 32-bit view, a value whose bytes hold a NUL,
// 0xff, a newline, a quote and a backslash, and a file with a mode replaced by a link; number and
// time stay unset, and later tests rely on AppendChange filling in the number.
Change SampleChange() {
    Change change;
    change.command = "tolvanectl set \"Oculus Rift\"";
    PlaceState odd;
    odd.kind = StateKind::Value;
    odd.type = 0x4000'0001;
    // The length 5 keeps the leading NUL; built from the literal alone the string would be empty.
    odd.bytes = std::string("\0\xff\n\"\\", 5);
    PlaceState file;
    file.kind = StateKind::File;
    // Eight characters of JSON, then CR, LF and a NUL, make 11; the explicit length keeps the
    // trailing NUL.
    file.bytes = std::string("{\"a\": 1}\r\n\0", 11);
    file.mode = 0600;
    change.writes = {
        {RegistryPlace("HKLM", RegistryView::Bits32, "Software\\Khronos\\OpenXR\\1", "ActiveRuntime"), PlaceState{},
         StringState(2, "C:\\Ö\\m.json")},
        {RegistryPlace("HKCU", RegistryView::Bits64, "Software\\Khronos\\OpenXR\\1\\ApiLayers\\Implicit", "C:\\l.json"),
         odd, DwordState(0)},
        {FilePlace("/home/ada/.config/openxr/1/active_runtime.json"), file, LinkState("/usr/share/m.json")},
    };
    return change;
}

TEST(Journal, AChangeReadsBackExactly) {
    Change change = SampleChange();
    change.number = 42;
    change.time = "2026-12-17T18:00:00Z";
    change.undoes = 7;
    const std::string line = ChangeLine(change);
    // The first newline being the last character shows that every byte in the writes was escaped
    // rather than written raw.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line";
    // The newline is cut off before reading, as the reader takes a line without its end, just as
    // the damaged lines below are given.
    const JournalLine read = ReadJournalLine(line.substr(0, line.size() - 1));
    ASSERT_TRUE(read.change) << read.damage;
    EXPECT_EQ(read.change->number, 42u);
    EXPECT_EQ(read.change->command, change.command);
    EXPECT_EQ(read.change->undoes, std::optional<uint64_t>(7));
    ASSERT_EQ(read.change->writes.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.change->writes[i].place, change.writes[i].place);
        EXPECT_EQ(read.change->writes[i].before, change.writes[i].before);
        EXPECT_EQ(read.change->writes[i].after, change.writes[i].after);
    }
    // The 32-bit view of HKLM shows its key with WOW6432Node after Software.
    EXPECT_EQ(PlaceName(change.writes[0].place), "HKLM\\Software\\WOW6432Node\\Khronos\\OpenXR\\1\\ActiveRuntime");
    // The type 2 given to StringState is expected to print as REG_EXPAND_SZ.
    EXPECT_EQ(StateText(change.writes[0].after), "REG_EXPAND_SZ \"C:\\Ö\\m.json\"");
    EXPECT_EQ(StateText(change.writes[1].after), "REG_DWORD 0");
}

// Each line must give neither a change nor a confirmation, only a non-empty reason: an empty line,
// cut JSON, an array, missing fields, a negative number, an unknown place kind, a state the reader
// does not accept, a write without "before", and a "done" given as a string.
TEST(Journal, DamagedLinesSayWhy) {
    const char* const damaged[] = {
        "", "{", "[]", "{\"number\": 1}", "{\"number\": -1, \"time\": \"t\", \"command\": \"c\", \"writes\": []}",
        "{\"number\": 1, \"time\": \"t\", \"command\": \"c\", \"writes\": [{\"place\": {\"kind\": \"disk\"}, "
        "\"before\": null, \"after\": null}]}",
        "{\"number\": 1, \"time\": \"t\", \"command\": \"c\", \"writes\": [{\"place\": {\"kind\": \"file\", \"path\": "
        "\"/x\"}, \"before\": {\"file\": \"abc\", \"mode\": 420}, \"after\": null}]}",
        "{\"number\": 1, \"time\": \"t\", \"command\": \"c\", \"writes\": [{\"place\": {\"kind\": \"file\", \"path\": "
        "\"/x\"}, \"after\": null}]}",
        "{\"done\": \"1\"}",
    };
    for (const char* line : damaged) {
        const JournalLine read = ReadJournalLine(line);
        EXPECT_FALSE(read.change) << line;
        EXPECT_FALSE(read.done) << line;
        EXPECT_NE(read.damage, "") << line;
    }
    // A "done" holding a whole number reads as the confirmation of that change number.
    EXPECT_EQ(ReadJournalLine("{\"done\": 12}").done, std::optional<uint64_t>(12));
}

// With 1005 changes and the limit of 1000, the kept ones run from 1005 - 1000 + 1 = 6 to 1005;
// numbers are consecutive, so change 1003 sits at index 1003 - 6 = 997.
TEST(Journal, NumbersConfirmationsAndTheLast1000) {
    TempDir dir;
    const JournalFiles at = FilesIn(dir);
    EXPECT_TRUE(ReadJournal(at).changes.empty()) << "no file yet";
    for (int i = 1; i <= 1005; ++i) {
        Change change = SampleChange();
        EXPECT_EQ(AppendChange(at, change), static_cast<uint64_t>(i));
        if (i != 1003) ConfirmChange(at, change.number);
    }
    const JournalReading reading = ReadJournal(at);
    EXPECT_TRUE(reading.damage.empty());
    ASSERT_EQ(reading.changes.size(), journalChangeLimit);
    EXPECT_EQ(reading.changes.front().number, 6u);
    EXPECT_EQ(reading.changes.back().number, 1005u);
    EXPECT_TRUE(reading.changes.back().confirmed);
    EXPECT_FALSE(reading.changes[1003 - 6].confirmed);
    // Twenty characters is the length of a stamp in the form YYYY-MM-DDTHH:MM:SSZ.
    EXPECT_EQ(reading.changes.back().time.size(), 20u);
}

TEST(Journal, DamageIsPassedOverAndNewLinesStartAfresh) {
    TempDir dir;
    const JournalFiles at = FilesIn(dir);
    Change first = SampleChange();
    AppendChange(at, first);
    ConfirmChange(at, first.number);
    // Opened for append in binary so the text lands as written, with no newline after the cut
    // line.
    std::ofstream(at.file, std::ios::binary | std::ios::app) << "garbage\n{\"number\": 1, \"cut";
    Change second = SampleChange();
    EXPECT_EQ(AppendChange(at, second), 2u);
    const JournalReading reading = ReadJournal(at);
    ASSERT_EQ(reading.changes.size(), 2u);
    EXPECT_TRUE(reading.changes[0].confirmed);
    EXPECT_FALSE(reading.changes[1].confirmed);
    ASSERT_EQ(reading.damage.size(), 2u);
    EXPECT_NE(reading.damage[0].find("line 3 of"), std::string::npos) << reading.damage[0];
    EXPECT_NE(reading.damage[1].find("line 4 of"), std::string::npos) << reading.damage[1];
}

TEST(Journal, AHugeFileIsRefusedUnread) {
    TempDir dir;
    const JournalFiles at = FilesIn(dir);
    dir.Write("journal/changes.jsonl", "");
    // resize_file grows the empty file to 100 MiB without writing it, above the 64 MiB limit the
    // message names.
    std::filesystem::resize_file(at.file, uint64_t{100} << 20);
    try {
        ReadJournal(at);
        FAIL() << "read";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message().find("the file is larger than 64 MiB"), std::string::npos) << error.Message();
    }
    Change change = SampleChange();
    EXPECT_THROW(AppendChange(at, change), Exception);
    // The unchanged size shows the refused append wrote nothing.
    EXPECT_EQ(std::filesystem::file_size(at.file), uint64_t{100} << 20);
}

// One undo scenario, with the counts PlanUndo is expected to produce for it.
struct UndoCase {
    const char* name;
    bool confirmed;
    std::vector<int> now;  // per write: 0 as before, 1 as after, 2 something else
    bool force;
    size_t writes;
    size_t conflicts;
    bool neverHappened;
};

// For a confirmed change every write is planned and each one no longer at its "after" state is a
// conflict unless forced, even when put back by hand; for an unconfirmed one only the leading
// writes already at "after" count as done, so {1, 0, 0} plans one write and {0, 0, 0} means the
// change never happened.
TEST(Journal, WhatUndoRestoresAndWhenItRefuses) {
    const UndoCase cases[] = {
        {"as the change left it", true, {1, 1, 1}, false, 3, 0, false},
        {"changed since", true, {1, 2, 1}, false, 3, 1, false},
        {"changed since, forced", true, {1, 2, 1}, true, 3, 0, false},
        {"put back by hand", true, {0, 0, 0}, false, 3, 3, false},
        {"ended before any write", false, {0, 0, 0}, false, 0, 0, true},
        {"ended after the first write", false, {1, 0, 0}, false, 1, 0, false},
        {"ended, then changed", false, {2, 0, 0}, false, 1, 1, false},
    };
    const Change change = [] {
        Change sample = SampleChange();
        sample.number = 5;
        return sample;
    }();
    for (const UndoCase& undoCase : cases) {
        SCOPED_TRACE(undoCase.name);
        Change tried = change;
        tried.confirmed = undoCase.confirmed;
        // Stands in for reading the machine: for the write at the same place it gives its before
        // or after state, or a link elsewhere; any other place reads as an empty state.
        const auto readNow = [&](const Place& place) {
            for (size_t i = 0; i < tried.writes.size(); ++i) {
                if (!(tried.writes[i].place == place)) continue;
                if (undoCase.now[i] == 0) return tried.writes[i].before;
                if (undoCase.now[i] == 1) return tried.writes[i].after;
                return LinkState("/elsewhere");
            }
            return PlaceState{};
        };
        const UndoPlan plan = PlanUndo(tried, readNow, undoCase.force);
        EXPECT_EQ(plan.writes.size(), undoCase.writes);
        EXPECT_EQ(plan.conflicts.size(), undoCase.conflicts);
        EXPECT_EQ(plan.neverHappened, undoCase.neverHappened);
        // When every write is planned, the first planned one is at the last write's place, so undo
        // runs in reverse order.
        if (plan.writes.size() == tried.writes.size()) {
            EXPECT_EQ(plan.writes.front().place, tried.writes.back().place) << "last write first";
        }
    }
}

// IsUndone follows who undoes whom: with 3 undoing 2 and 4 undoing 3, change 2 holds again and 3
// is undone; LastUndoable passes over undo changes and undone ones, so it gives 2, and nothing
// once 4 undoes 1 instead.
TEST(Journal, UndoneAndTheDefaultChange) {
    std::vector<Change> changes(4);
    for (uint64_t i = 0; i < 4; ++i) changes[i].number = i + 1;
    changes[2].undoes = 2;  // 3 undoes 2
    changes[3].undoes = 3;  // 4 undoes 3: 2 is made again
    EXPECT_FALSE(IsUndone(changes, 2));
    EXPECT_TRUE(IsUndone(changes, 3));
    EXPECT_EQ(LastUndoable(changes)->number, 2u);
    changes[3].undoes = 1;
    EXPECT_TRUE(IsUndone(changes, 2));
    EXPECT_EQ(LastUndoable(changes), nullptr);
    // Change 2 now undoes 4, which undoes 1; the call must still return, and gives false for
    // change 4.
    changes[1].undoes = 4;  // a hostile journal's loop ends all the same
    EXPECT_FALSE(IsUndone(changes, 4));
}

// Zero is the epoch, 951782400 checks a leap day, and -1 must land on the last second of the
// previous day rather than round toward zero.
TEST(Journal, UtcCalendarTime) {
    EXPECT_EQ(CalendarText(UtcCalendarTime(0)), "1970-01-01 00:00:00");
    EXPECT_EQ(CalendarText(UtcCalendarTime(951782400)), "2000-02-29 00:00:00");
    EXPECT_EQ(CalendarText(UtcCalendarTime(1797532799)), "2026-12-17 18:39:59");
    EXPECT_EQ(CalendarText(UtcCalendarTime(-1)), "1969-12-31 23:59:59");
}

}  // namespace
