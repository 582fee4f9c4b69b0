#!/bin/bash
# Whole-client benchmark: the real client, under an Xvfb of its own, against
# the loopback server in bench/bench_server.py (flood, trickle, idle, walk
# and chat phases, each a fresh client run with a fresh temporary HOME), and
# the terminal clients TinTin++ (tt++) and TinyFugue (tf5), where installed,
# under the same flood, trickle and idle, each on a pseudo-terminal that the
# server program reads and discards. Prints a table per phase and client with
# the ratio of ours to each other client. Not run by the tests.
#
#   bench/client_bench.sh [CLIENT]          CLIENT defaults to build/morvane
#
# Shorter trial runs: BENCH_FLOOD_MIB (20), BENCH_TRICKLE_SECONDS (60),
# BENCH_IDLE_SECONDS (60), BENCH_WALK_SECONDS (60), BENCH_CHAT_SECONDS (60),
# BENCH_TRICKLE_RATE (100000 bytes/s), BENCH_PHASES ("flood trickle idle walk
# chat"), BENCH_PEERS ("tt++ tf5"; empty: ours alone), BENCH_SEED,
# BENCH_TYPING=0 (no lines typed during the flood).
# BENCH_KEEP=1 keeps the scratch folder (client logs) afterwards.
# BENCH_LOGIN=NAME logs a character in before each phase of ours; with it
# BENCH_ALL_PANES=1 also switches on every pane the server can switch on (the
# idle goal is measured that way; walk and chat always log in with every
# pane on).
#
# Whatever happens (end, error, Ctrl-C, SIGTERM) the exit trap ends the
# server program (which ends its client) and any client it left behind, each
# by its own process id; scripts/with-xvfb.sh then ends the Xvfb.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
client=${1:-$repo/build/morvane}
case $client in /*) ;; *) client=$PWD/$client ;; esac
if [ ! -x "$client" ]; then
    echo "client_bench: no executable client at $client (build it, or give its path)" >&2
    exit 2
fi
for tool in Xvfb python3 getconf; do
    command -v "$tool" >/dev/null || { echo "client_bench: $tool is missing" >&2; exit 2; }
done
# The whole run goes under an Xvfb of its own (scripts/with-xvfb.sh starts it
# on a free display and ends it when this script ends).
if [ -z "${MORVANE_BENCH_XVFB:-}" ]; then
    MORVANE_BENCH_XVFB=1 exec "$repo/scripts/with-xvfb.sh" "$0" "$client"
fi
clk_tck=$(getconf CLK_TCK)

dir=$(mktemp -d /tmp/morvane-client-bench-XXXXXX)
server=

# Waits up to $2 tenths of a second for process $1 to end.
wait_gone() {
    local i=0
    while kill -0 "$1" 2>/dev/null && [ "$i" -lt "$2" ]; do
        sleep 0.1
        i=$((i + 1))
    done
}

cleanup() {
    trap - EXIT INT TERM
    if [ -n "$server" ]; then
        kill -TERM "$server" 2>/dev/null
        wait_gone "$server" 150   # it gives its client 5 s to end after SIGTERM
        kill -KILL "$server" 2>/dev/null
        wait "$server" 2>/dev/null
    fi
    # A client the server program could not end (it was killed itself):
    # the pid file names it and its program (ours or another client); the
    # command line check guards against reuse.
    if [ -f "$dir/client.pid" ]; then
        pid=$(sed -n 1p "$dir/client.pid")
        program=$(sed -n 2p "$dir/client.pid")
        if [ -n "$pid" ] && [ -n "$program" ] &&
            [ "$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | head -n 1)" = "$program" ]; then
            kill -TERM -- "-$pid" 2>/dev/null
            wait_gone "$pid" 50
            kill -KILL -- "-$pid" 2>/dev/null
        fi
    fi
    if [ "${BENCH_KEEP:-0}" = 1 ]; then
        echo "client_bench: scratch folder kept: $dir" >&2
    else
        rm -rf "$dir"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

export FONTCONFIG_FILE="$repo/tests/support/fonts.conf"

start=$(date +%s.%N)
# In the background so the traps run at once on Ctrl-C or SIGTERM instead of
# after the server program has finished.
python3 -u "$repo/bench/bench_server.py" --client "$client" --dir "$dir" --clk-tck "$clk_tck" &
server=$!
wait "$server"
status=$?
server=
end=$(date +%s.%N)
awk -v a="$start" -v b="$end" 'BEGIN { printf "total wall time %.1f s\n", b - a }'
exit "$status"
