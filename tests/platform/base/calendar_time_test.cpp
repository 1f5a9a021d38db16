/*
 * CalendarText must print each field at a fixed width with leading zeros, so year 987 gives 0987
 * and month 6 gives 06.
 */
#include "platform/base/calendar_time.hpp"

#include <gtest/gtest.h>

namespace {

TEST(CalendarTime, EveryFieldIsZeroPadded) {
    const struct {
        CalendarTime time;
        const char* text;
    } cases[] = {
        {{2024, 6, 2, 9, 5, 7}, "2024-06-02 09:05:07"},
        {{2024, 12, 31, 23, 59, 59}, "2024-12-31 23:59:59"},
        {{987, 1, 1, 0, 0, 0}, "0987-01-01 00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(CalendarText(c.time), c.text);
}

}  // namespace
