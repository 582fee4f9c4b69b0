/*
 * Counts the gaps between tick start times, then reads percentiles back by summing the counts
 * upwards.
 */
#include "tick_stats.h"

#include <cstdio>

void tick_stats::tick(int64_t now_ms)
{
    // The first tick, or one after the clock steps back, only sets the new starting point.
    if (last >= 0 && now_ms >= last) {
        int64_t gap = now_ms - last;
        if (gap > max_gap)
            max_gap = gap > INT32_MAX ? INT32_MAX : static_cast<int>(gap);
        counts[gap < buckets - 1 ? static_cast<size_t>(gap) : buckets - 1]++;
        total++;
    }
    last = now_ms;
}

int tick_stats::percentile(double q) const
{
    if (total == 0)
        return -1;
    // Rounds up without ceil: half of 3 gaps is 1.5, so need becomes 2.
    int64_t need = static_cast<int64_t>(q * static_cast<double>(total) + 0.999999);
    if (need < 1)
        need = 1;
    int64_t seen = 0;
    for (int i = 0; i < buckets; ++i) {
        seen += counts[i];
        if (seen >= need)
            return i == buckets - 1 ? max_gap : i;
    }
    return max_gap;
}

std::string tick_stats::summary() const
{
    char line[160];
    snprintf(line, sizeof(line), "ticks %lld p50 %d p90 %d p99 %d max %d", static_cast<long long>(total),
             percentile(0.5), percentile(0.9), percentile(0.99), max_gap);
    return line;
}
