/*
 * Keeps the journal as a file of lines. ReadAll parses every line into changes and confirmations.
 * AppendChange numbers and appends a new change after a cheap ScanChanges pass that reads only the
 * start of each line. ConfirmChange then appends the done line once the change's writes are made.
 */
#include "catalogue/journal/journal.hpp"

#include <algorithm>
#include <chrono>
#include <map>

#include "catalogue/journal/change_json.hpp"
#include "platform/base/calendar_time.hpp"
#include "platform/base/text.hpp"
#include "platform/os/durable_file.hpp"

namespace {

struct ReadLines {
    JournalReading reading;
    std::string bytes;
};

// byNumber maps a change number to its index in `changes`. A final line with no '\n' counts as
// damage even if it parses. A done line for a number not seen before it is ignored. A second
// change with a number already seen is reported, and the first one is kept.
ReadLines ReadAll(const JournalFiles& at) {
    ReadLines read;
    read.reading.path = at.file;
    read.bytes = ReadPlainFile(at.file, journalByteLimit).value_or(std::string());
    std::map<uint64_t, size_t> byNumber;
    size_t lineNumber = 0;
    for (size_t start = 0; start < read.bytes.size();) {
        size_t end = read.bytes.find('\n', start);
        const bool cut = end == std::string::npos;
        if (cut) end = read.bytes.size();
        ++lineNumber;
        const std::string_view line(read.bytes.data() + start, end - start);
        const JournalLine parsed = ReadJournalLine(line);
        if (!parsed.damage.empty() || cut) {
            read.reading.damage.push_back("line " + std::to_string(lineNumber) + " of " + at.file + " is damaged (" +
                                          (parsed.damage.empty() ? std::string("cut short") : parsed.damage) +
                                          ") and is passed over");
        } else if (parsed.done) {
            const auto found = byNumber.find(*parsed.done);
            if (found != byNumber.end()) read.reading.changes[found->second].confirmed = true;
        } else if (byNumber.count(parsed.change->number) != 0) {
            read.reading.damage.push_back("line " + std::to_string(lineNumber) + " of " + at.file +
                                          " repeats change " + std::to_string(parsed.change->number) +
                                          " and is passed over");
        } else {
            byNumber[parsed.change->number] = read.reading.changes.size();
            read.reading.changes.push_back(*parsed.change);
        }
        start = end + 1;
    }
    return read;
}


// What appending needs of the file, without reading every record: the number each change line
// begins with (the form ChangeLine writes) and where it starts. A damaged line that still
// begins so only makes the next number higher.
struct ChangeStarts {
    std::string bytes;
    std::vector<size_t> starts;
    uint64_t highest = 0;
};

// At most 19 digits are read after the prefix, so `number` cannot overflow. `highest` is the
// largest number found, not the last one, and every line that begins with the prefix and a digit
// counts toward the limit.
ChangeStarts ScanChanges(const JournalFiles& at) {
    ChangeStarts scan;
    scan.bytes = ReadPlainFile(at.file, journalByteLimit).value_or(std::string());
    const std::string_view prefix = "{\"number\": ";
    for (size_t start = 0; start < scan.bytes.size();) {
        const size_t end = std::min(scan.bytes.find('\n', start), scan.bytes.size());
        if (scan.bytes.compare(start, prefix.size(), prefix) == 0) {
            uint64_t number = 0;
            size_t digits = 0;
            for (size_t at = start + prefix.size(); at < end && digits < 19 && IsAsciiDigit(scan.bytes[at]); ++at, ++digits)
                number = number * 10 + static_cast<uint64_t>(scan.bytes[at] - '0');
            if (digits > 0) {
                scan.starts.push_back(start);
                scan.highest = std::max(scan.highest, number);
            }
        }
        start = end + 1;
    }
    return scan;
}

}  // namespace

JournalReading ReadJournal(const JournalFiles& at) { return ReadAll(at).reading; }

uint64_t AppendChange(const JournalFiles& at, Change& change) {
    MakePlainFolders(at.folder);
    const ChangeStarts scan = ScanChanges(at);
    // An empty journal gives number 1. The new line always carries the highest number, so
    // numbering keeps rising after the oldest changes are dropped.
    change.number = scan.highest + 1;
    change.time = JournalTimeNow();
    const std::string line = ChangeLine(change);
    if (scan.starts.size() >= journalChangeLimit) {
        // The oldest changes go with everything written before the first one kept.
        std::string kept = scan.bytes.substr(scan.starts[scan.starts.size() - journalChangeLimit + 1]);
        if (!kept.empty() && kept.back() != '\n') kept += '\n';
        ReplaceDurably(at.file, kept + line);
        return change.number;
    }
    // A line that a crash cut short stays damaged on its own; the new one starts afresh.
    const bool cut = !scan.bytes.empty() && scan.bytes.back() != '\n';
    AppendDurably(at.file, (cut ? "\n" : "") + line);
    return change.number;
}

void ConfirmChange(const JournalFiles& at, uint64_t number) { AppendDurably(at.file, DoneLine(number)); }

std::string JournalTimeNow() {
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::string text = CalendarText(UtcCalendarTime(seconds));
    // The character at index 10, just after the ten-character date, becomes 'T'.
    text[10] = 'T';
    return text + "Z";
}
