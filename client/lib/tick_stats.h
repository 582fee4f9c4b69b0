#ifndef TICK_STATS_H
#define TICK_STATS_H

// How regularly the main loop's timer ticks: the times between the starts of
// consecutive ticks, in whole milliseconds, kept as a histogram (1 ms buckets
// up to 10 s, longer gaps in the last one) so a run of any length costs the
// same memory. Used by the client when MORVANE_TICK_LOG names a file: the
// summary is written there at exit, for the benchmarks.

#include <cstdint>
#include <string>
#include <vector>

class tick_stats {
public:
    static const int buckets = 10001;

    tick_stats() : counts(buckets, 0) {}

    // A tick started at `now_ms` (any monotonic clock in milliseconds).
    void tick(int64_t now_ms);

    int64_t intervals() const { return total; }
    // The smallest gap g with at least fraction q of all gaps <= g; -1 when
    // there is none yet.
    int percentile(double q) const;
    int longest() const { return max_gap; }

    // "ticks N p50 A p90 B p99 C max D" (milliseconds).
    std::string summary() const;

private:
    std::vector<int64_t> counts;
    int64_t total = 0;
    int64_t last = -1;
    int max_gap = -1;
};

#endif
