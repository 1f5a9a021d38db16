#include "platform/base/calendar_time.hpp"

namespace {

void AppendPadded(std::string& text, int value, size_t width) {
    const std::string digits = std::to_string(value);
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
