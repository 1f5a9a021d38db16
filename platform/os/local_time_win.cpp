/*
 * Copies the local clock's fields, year to second, into a CalendarTime; milliseconds are dropped.
 */
#include "platform/os/local_time_win.hpp"

#include <windows.h>

CalendarTime LocalTimeNow() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}
