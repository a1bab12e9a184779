// The series countdown against a clock the test moves: what a tick shows
// and whether it takes the picture, wherever the tick falls.
#include "capture/SeriesTimer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SeriesTimerTest, ATickAnywhereShowsTheSecondsLeftAndTakesThePictureOnlyWhenDue) {
    int64_t now = 5000;
    // The clock reads `now` by reference, so each assignment to `now` moves the timer's time.
    CSeriesTimer timer([&now] { return now; });
    timer.Start(10);
    struct Case {
        int64_t at;
        int64_t secondsLeft;
        bool due;
        unsigned nextTick;
    };
    // The timer started at 5000 with 10 seconds, so the deadline is 15000. Each tick lands where
    // the remaining time is a whole second less: at 5998 the 9002 ms left show 9 and the next tick
    // is 1002 ms off; at 12400 the 2600 ms left show 3 and the next tick is 600 ms off. At 14975
    // the 25 ms left are not yet due, but at 14990 the 10 ms left are. Once due, it stays due and
    // ticks every 1000 ms.
    const Case cases[] = {
        {5000, 10, false, 1000},  {6000, 9, false, 1000},  {6003, 9, false, 997},
        {5998, 9, false, 1002},   {12400, 3, false, 600},  {14010, 1, false, 990},
        {14975, 0, false, 25},  {14990, 0, true, 1000}, {15000, 0, true, 1000},
        {23000, 0, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        now = c.at;
        EXPECT_EQ(timer.SecondsLeft(), c.secondsLeft);
        EXPECT_EQ(timer.Due(), c.due);
        EXPECT_EQ(timer.NextTickDelay(), c.nextTick);
    }
}

TEST(SeriesTimerTest, AHugeIntervalNeverOverflowsTheDeadline) {
    int64_t now = 1000;
    CSeriesTimer timer([&now] { return now; });
    // Adding this many seconds to a start of 1000 ms cannot fit an int64_t, so the deadline must
    // still land far in the future, not wrap into the past.
    timer.Start(std::numeric_limits<int64_t>::max());
    EXPECT_FALSE(timer.Due());
    EXPECT_GT(timer.SecondsLeft(), int64_t(1) << 40);
    // Even this far along the clock, the deadline is still ahead.
    now = std::numeric_limits<int64_t>::max() / 8;
    EXPECT_FALSE(timer.Due());
}

}  // namespace
