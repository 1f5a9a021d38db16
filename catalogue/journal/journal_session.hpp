#pragma once
// The writes a program makes for its user, each change recorded in the user's journal before
// its first write. A program that keeps the journal says so once, with its command line, before
// anything else (tolvanectl does); one that never says so (Tolvane.exe, which keeps nothing of
// its own) makes the same writes unrecorded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/journal/change.hpp"

// From now on every change of this process is recorded, as made by `commandLine`.
void KeepJournal(std::string commandLine);

// A change whose record is on the disk and whose writes are the caller's to make.
class RecordedChange {
public:
    // `recorded` false: the process keeps no journal, and the change is only what was read.
    RecordedChange(Change change, bool recorded) : change(std::move(change)), recorded(recorded) {}
    // Records that every write was made. Raises Exception when the journal cannot be written.
    void Done();
    const Change& Recorded() const { return change; }

private:
    Change change;
    bool recorded = false;
};

// Reads what each place holds now and records the change, before any of it is made. Raises
// Exception when the journal cannot be written; then nothing may be written either.
RecordedChange RecordChange(const std::vector<PlaceWrite>& writes, std::optional<uint64_t> undoes = {});

// A whole change, all or nothing as far as the system allows: every place checked writable
// first (a refusal raises before anything is recorded or written), then recorded, written in
// order and confirmed. Returns the change as recorded, its states before included.
Change ApplyChange(const std::vector<PlaceWrite>& writes, std::optional<uint64_t> undoes = {});
