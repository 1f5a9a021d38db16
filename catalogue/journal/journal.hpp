#pragma once
// The journal file: every change in the order it was recorded, kept in one folder of the
// user's (journal_folder.hpp). Only ever appended to, except that once it holds
// journalChangeLimit changes the oldest go: the file is then rewritten beside itself and
// renamed over the old one. Reading it never follows a link, reads no device and nothing
// larger than journalByteLimit; a damaged line is reported and passed over, so the changes
// before it (and after it) stay readable and undoable.

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"

inline constexpr size_t journalChangeLimit = 1000;
inline constexpr uint64_t journalByteLimit = uint64_t{64} << 20;

// Where the journal lives: its folder, and the file "changes.jsonl" in it.
struct JournalFiles {
    std::string folder;
    std::string file;
};

struct JournalReading {
    std::string path;              // the journal file's
    std::vector<Change> changes;   // oldest first
    std::vector<std::string> damage;  // "line 7 is damaged (...) and is passed over"
};

// The journal at `at`; no changes when it has no file yet. Raises Exception "Unable to read
// \"<file>\": <reason>" for a file that is a link, a folder, a device or too large.
JournalReading ReadJournal(const JournalFiles& at);

// Appends `change`, giving it the next number and the time now, the file on the disk before it
// returns, making the folder when missing; the oldest changes go once there are more than the
// limit. Returns the number given. Raises Exception with the reason when it cannot.
uint64_t AppendChange(const JournalFiles& at, Change& change);

// Appends the line that says change `number`'s writes were all made.
void ConfirmChange(const JournalFiles& at, uint64_t number);

// The UTC time now as the journal writes it: "2026-12-17T18:00:00Z".
std::string JournalTimeNow();
