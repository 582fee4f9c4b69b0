// Tick gap statistics: percentiles over a known series, the first tick, clock
// steps backwards and gaps beyond the histogram.
#include <gtest/gtest.h>

#include "tick_stats.h"

TEST(TickStats, PercentilesOfAKnownSeries)
{
    tick_stats s;
    EXPECT_EQ(s.percentile(0.5), -1);
    int64_t t = 1000;
    s.tick(t); // the first tick only starts the clock
    // 98 gaps of 20 ms, one of 45, one of 300.
    for (int i = 0; i < 98; ++i)
        s.tick(t += 20);
    s.tick(t += 45);
    s.tick(t += 300);
    EXPECT_EQ(s.intervals(), 100);
    EXPECT_EQ(s.percentile(0.5), 20);
    EXPECT_EQ(s.percentile(0.98), 20);
    EXPECT_EQ(s.percentile(0.99), 45);
    EXPECT_EQ(s.percentile(1.0), 300);
    EXPECT_EQ(s.longest(), 300);
    EXPECT_EQ(s.summary(), "ticks 100 p50 20 p90 20 p99 45 max 300");
}

TEST(TickStats, BackwardStepsAreSkippedAndHugeGapsKeptWhole)
{
    tick_stats s;
    s.tick(5000);
    s.tick(4000);        // clock stepped back: no gap counted
    s.tick(4000 + 60000); // a minute: beyond the buckets
    EXPECT_EQ(s.intervals(), 1);
    EXPECT_EQ(s.percentile(0.99), 60000);
}
