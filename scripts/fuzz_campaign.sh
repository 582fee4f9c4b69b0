#!/bin/sh
# A long fuzzing campaign for one program on one core, in the background,
# and the tally of what it has done so far.
#
#   scripts/fuzz_campaign.sh start [PROGRAM [HOURS]]   default fuzz_session, 2 hours
#   scripts/fuzz_campaign.sh tally [PROGRAM]
#
# start: builds the fuzz programs (scripts/fuzz.sh does the same build) and
# runs PROGRAM in libFuzzer's fork mode with JOBS workers (default 1) for
# HOURS hours of wall time (on an idle machine JOBS times as many CPU-hours;
# the tally reads the CPU time really spent), under an Xvfb of its own for
# fuzz_session. It keeps going past findings. Everything goes to
# build-fuzz/budget-<name>/: log.txt (the main log), findings/ (crash-*,
# timeout-*, oom-* inputs), pid; new inputs join build-fuzz/corpus/<name>/,
# seeded from fuzz/corpus/<name>/. Stop it early with
# kill -- -"$(cat build-fuzz/budget-<name>/pid)" (its process group).
#
# tally: executions, coverage (cov: edges, ft: features), corpus size and
# findings so far, read from the log, and the CPU time of the whole
# campaign (every process of its group, ended workers included).
set -e
cd "$(dirname "$0")/.."
what=${1:-tally}
program=${2:-fuzz_session}
name=${program#fuzz_}
dir=build-fuzz/budget-$name

case $what in
start)
    hours=${3:-2}
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_FUZZ=ON \
        -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF >/dev/null
    cmake --build build-fuzz -j2 --target "$program" >/dev/null
    mkdir -p "$dir/findings" "build-fuzz/corpus/$name"
    seeds="fuzz/corpus/$name"
    [ -d "$seeds" ] || seeds=""
    display=""
    extra=""
    if [ "$program" = fuzz_session ]; then
        display=scripts/with-xvfb.sh
        extra="-detect_leaks=0 -len_control=0"  # as scripts/fuzz.sh runs it
    fi
    [ -f "fuzz/$name.dict" ] && extra="$extra -dict=fuzz/$name.dict"
    if [ -z "$TMPDIR" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
        TMPDIR=/dev/shm
        export TMPDIR
    fi
    # A process group of its own (setsid), so one kill ends the fuzzer, its
    # workers and the Xvfb: kill -- -"$(cat $dir/pid)".
    ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        setsid nohup /usr/bin/time -f "%U %S" -o "$dir/cpu.txt" $display "build-fuzz/$program" $extra -fork=${JOBS:-1} -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time=$((hours * 3600)) -max_len=16384 -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/findings/" "build-fuzz/corpus/$name" $seeds >"$dir/log.txt" 2>&1 &
    echo $! >"$dir/pid"
    echo "$program: campaign of $hours hours started (pid $(cat "$dir/pid")); tally: $0 tally $program"
    ;;
tally)
    log="$dir/log.txt"
    [ -f "$log" ] || { echo "no campaign log at $log"; exit 1; }
    # Fork mode's status lines: "#EXECS: cov: N ft: N corp: N exec/s N oom/timeout/crash: a/b/c time: Ns ..."
    last=$(grep -a -E '^#[0-9]+: cov:' "$log" | tail -n 1)
    if [ -z "$last" ]; then
        # (a run without fork mode: "#EXECS <event> cov: N ft: N corp: N/size ...")
        last=$(grep -a -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse|DONE|INITED)' "$log" | tail -n 1)
    fi
    execs=$(printf '%s\n' "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')
    final=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || true)
    echo "log:          $log"
    echo "executions:   ${final:-${execs:-0}}${final:+ (finished)}"
    echo "coverage:     $(printf '%s\n' "$last" | grep -o 'cov: [0-9]*' || echo '?'), $(printf '%s\n' "$last" | grep -o 'ft: [0-9]*' || echo '?')"
    echo "corpus:       $(printf '%s\n' "$last" | grep -o 'corp: [0-9/a-zA-Z]*' || echo '?')"
    echo "rate:         $(printf '%s\n' "$last" | grep -o 'exec/s:* [0-9]*' || echo '?')"
    echo "elapsed:      $(printf '%s\n' "$last" | grep -o 'time: [0-9]*s' || echo '?')"
    echo "o/t/c:        $(printf '%s\n' "$last" | grep -o 'oom/timeout/crash: [0-9/]*' || echo '-')"
    n=$(ls "$dir/findings" 2>/dev/null | wc -l)
    echo "findings:     $n in $dir/findings/"
    ls "$dir/findings" 2>/dev/null | sed 's/^/  /'
    if [ -f "$dir/pid" ] && kill -0 "$(cat "$dir/pid")" 2>/dev/null; then
        # Live processes of the group: their own time and that of the
        # children they have waited for (ended workers).
        cpu=$(ps -o pid= --sid "$(cat "$dir/pid")" | while read -r p; do cat "/proc/$p/stat" 2>/dev/null; done |
            awk -v hz="$(getconf CLK_TCK)" '{ sub(/^.*\) /, ""); t += $12 + $13 + $14 + $15 } END { printf "%.0f", t / hz }')
        echo "cpu:          ${cpu} s so far"
        echo "state:        running (pid $(cat "$dir/pid"))"
    else
        [ -f "$dir/cpu.txt" ] && echo "cpu:          $(awk '{ printf "%.0f", $1 + $2 }' "$dir/cpu.txt") s"
        echo "state:        not running"
    fi
    ;;
*)
    echo "usage: $0 start [PROGRAM [HOURS]] | tally [PROGRAM]" >&2
    exit 2
    ;;
esac
