#pragma once
// The local time now, as the machine's clock and time zone give it.

#include "platform/base/calendar_time.hpp"

CalendarTime LocalTimeNow();
