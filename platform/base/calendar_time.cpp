/*
 * Formats a CalendarTime as text and turns Unix seconds into UTC fields by whole-day arithmetic,
 * with years counted from March.
 */
#include "platform/base/calendar_time.hpp"

namespace {

void AppendPadded(std::string& text, int value, size_t width) {
    const std::string digits = std::to_string(value);
    // Pads but never truncates: 7 at width 2 gives "07", while 12345 at width 4 stays "12345".
    if (digits.size() < width) text.append(width - digits.size(), '0');
    text += digits;
}

}  // namespace

std::string CalendarText(const CalendarTime& time) {
    std::string text;
    AppendPadded(text, time.year, 4);
    text += '-';
    AppendPadded(text, time.month, 2);
    text += '-';
    AppendPadded(text, time.day, 2);
    text += ' ';
    AppendPadded(text, time.hour, 2);
    text += ':';
    AppendPadded(text, time.minute, 2);
    text += ':';
    AppendPadded(text, time.second, 2);
    return text;
}

CalendarTime UtcCalendarTime(int64_t seconds) {
    // Howard Hinnant's days-to-civil: eras of 400 years, each of 146097 days, from 0000-03-01.
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates toward zero, so negative seconds borrow a day: -1 gives days -1 and rest
    // 86399, which is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    days += 719468;
    // Subtracting 146096 first makes the era division round down for negative day counts.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    CalendarTime time;
    time.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Indices 0 to 9 are March to December, and 10 and 11 are the next year's January and
    // February. For seconds 0, dayOfYear 306 gives index 10, month 1 and year 369 + 1600 + 1 =
    // 1970.
    time.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    time.year = static_cast<int>(yearOfEra + era * 400 + (time.month <= 2 ? 1 : 0));
    time.hour = static_cast<int>(rest / 3600);
    time.minute = static_cast<int>(rest / 60 % 60);
    time.second = static_cast<int>(rest % 60);
    return time;
}
