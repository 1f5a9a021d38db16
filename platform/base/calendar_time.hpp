#pragma once
// A moment as a clock on the wall shows it, for lines that people read in a log.

#include <cstdint>
#include <string>

struct CalendarTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// ISO 8601's form with a space between date and time, each field zero-padded:
// CalendarText({2024, 6, 2, 9, 5, 7}) == "2024-06-02 09:05:07".
std::string CalendarText(const CalendarTime& time);

// The UTC date and time `seconds` after 1970-01-01 00:00:00 UTC (the proleptic Gregorian
// calendar, leap seconds not counted): UtcCalendarTime(0) is {1970, 1, 1, 0, 0, 0}.
CalendarTime UtcCalendarTime(int64_t seconds);
