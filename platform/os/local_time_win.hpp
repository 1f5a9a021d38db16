#pragma once

#include "platform/base/calendar_time.hpp"

// Now, in the time zone and daylight saving time the system is set to.
CalendarTime LocalTimeNow();
