#pragma once
// The journal's text: one JSON object per line, so that a line cut short by a crash damages
// that line only. A change's line is written before its writes are made; a line
// {"done": <number>} after them. A place's state is null (absent) or an object: a registry
// value's {"type": "REG_SZ", "data": "<hex>"}, a link's {"link": "<target>"}, a file's
// {"file": "<hex>", "mode": 420}; the hex holds the bytes exactly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/journal/change.hpp"
#include "platform/json/value.hpp"
#include "platform/json/writer.hpp"

// The change as one line, "\n" at its end; `confirmed` is not part of it.
std::string ChangeLine(const Change& change);
// The line that confirms change `number`.
std::string DoneLine(uint64_t number);

// One line read back: a change, or the number a "done" line confirms, or why it is damaged.
struct JournalLine {
    std::optional<Change> change;
    std::optional<uint64_t> done;
    std::string damage;  // empty for a line that reads
};
JournalLine ReadJournalLine(std::string_view line);

// The change's members as history --json shows them: "number", "time", "command", "undone",
// "undoes", "confirmed" and "writes" (each "what", "before", "after"), with `undone` as given.
void WriteChangeMembers(JsonWriter& json, const Change& change, bool undone);
