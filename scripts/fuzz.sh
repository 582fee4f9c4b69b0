#!/bin/sh
# Builds the libFuzzer programs (clang, ASan, UBSan) in build-fuzz/ and runs
# each on its corpus in fuzz/corpus/<name>/ for a bounded time or number of
# runs. New inputs the fuzzer finds go to build-fuzz/corpus/<name>/, crashes
# to build-fuzz/findings/<name>/. A finding makes the script fail.
#
#   scripts/fuzz.sh                 5 seconds each (what CI runs)
#   FUZZ_SECONDS=600 scripts/fuzz.sh
#   FUZZ_RUNS=10000000 scripts/fuzz.sh   a number of executions each instead
#   FUZZ_SEED=1 with FUZZ_RUNS: the same inputs on every machine (what CI
#   runs, so a run that passed here passes there)
#   scripts/fuzz.sh fuzz_ansi ...   only these programs
#
# fuzz_session (the whole client in one window) runs under an Xvfb of its
# own and is much slower per input than the parser programs: with FUZZ_RUNS
# it runs FUZZ_SESSION_RUNS inputs instead (default below: the practice-traffic
# seeds take about a third of a second each, so about two minutes
# on the CI machine) unless FUZZ_RUNS asks for fewer. Every program first
# replays its regression inputs (fuzz/regressions/<name>/), once each.
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${FUZZ_SECONDS:-5}
JOBS=$(nproc 2>/dev/null || echo 2)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_FUZZ=ON \
    -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$JOBS" --target fuzz_all

if [ $# -gt 0 ]; then
    targets="$*"
else
    targets=$(cd build-fuzz && ls fuzz_* 2>/dev/null | grep -v '\.' || true)
fi
# The download and sound programs write a file for every input: keep their
# scratch folders in memory where the machine has /dev/shm.
if [ -z "$TMPDIR" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR=$(mktemp -d /dev/shm/morvane-fuzz.XXXXXX)
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
fi
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for t in $targets; do
    name=${t#fuzz_}
    mkdir -p "build-fuzz/corpus/$name" "build-fuzz/findings/$name"
    seeds="fuzz/corpus/$name"
    [ -d "$seeds" ] || seeds=""
    runs=$FUZZ_RUNS
    display=""
    extra=""
    timeout=10
    if [ "$t" = fuzz_session ]; then
        timeout=30  # a session of practice traffic takes a few seconds on a busy machine
        display=scripts/with-xvfb.sh
        # The toolkit's caches look like leaks to the leak check, which then
        # runs every input twice. A session needs several steps: libFuzzer's
        # slow growth of the input length would keep it at 4 bytes for
        # thousands of runs at this speed.
        extra="-detect_leaks=0 -len_control=0"
        session_runs=${FUZZ_SESSION_RUNS:-300}
        if [ -n "$runs" ] && [ "$runs" -gt "$session_runs" ]; then
            runs=$session_runs
        fi
    fi
    if [ -n "$runs" ]; then
        limit="-runs=$runs${FUZZ_SEED:+ -seed=$FUZZ_SEED}"
    else
        limit="-max_total_time=$SECONDS_EACH"
    fi
    # A program's dictionary of input tokens, where it has one.
    [ -f "fuzz/$name.dict" ] && extra="$extra -dict=fuzz/$name.dict"
    log="build-fuzz/findings/$name/log.txt"
    if [ -d "fuzz/regressions/$name" ]; then
        if ! $display "build-fuzz/$t" $extra -runs=1 fuzz/regressions/$name/* >"$log" 2>&1; then
            echo "$t: a regression input fails again (see $log)"
            tail -n 30 "$log"
            status=1
            continue
        fi
    fi
    if $display "build-fuzz/$t" $extra $limit -max_len=16384 -timeout=$timeout -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$name/" "build-fuzz/corpus/$name" $seeds >"$log" 2>&1; then
        runs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
        echo "$t: ${runs:-?} runs, nothing found"
    else
        echo "$t: FINDING (see $log)"
        tail -n 30 "$log"
        status=1
    fi
done
exit $status
