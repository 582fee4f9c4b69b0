#!/bin/bash
# What a listening screen reader costs the client in a flood: the flood phase
# of the whole-client benchmark (bench/bench_server.py) run in turns with the
# accessibility bridge off (as client_bench.sh runs it) and with the
# accessibility bus, registry and an AT-SPI listener up, under a private
# session bus and an Xvfb of its own (bench/access_bench.py). Not run by the
# tests.
#
#   bench/access_bench.sh [CLIENT]          CLIENT defaults to build/morvane
#
# BENCH_FLOOD_MIB (5) MiB per run, BENCH_REPS (2) pairs of runs, the order
# alternating; BENCH_TYPING=0 types no lines during the flood; BENCH_SEED;
# BENCH_KEEP=1 keeps the scratch folder. The whole
# run ends after BENCH_LIMIT_SECONDS (3600) at the latest: the helper ends
# its client, listener, bus launcher and Xvfb by their process ids, and the
# private session bus ends with it.
set -u

repo=$(cd "$(dirname "$0")/.." && pwd)
client=${1:-$repo/build/morvane}
case $client in /*) ;; *) client=$PWD/$client ;; esac
if [ ! -x "$client" ]; then
    echo "access_bench: no executable client at $client (build it, or give its path)" >&2
    exit 2
fi
for tool in Xvfb dbus-run-session dbus-send /usr/libexec/at-spi-bus-launcher /usr/bin/python3 timeout; do
    command -v "$tool" >/dev/null || { echo "access_bench: $tool is missing" >&2; exit 2; }
done
export FONTCONFIG_FILE="$repo/tests/support/fonts.conf"
# The time limit reaches the helper itself: SIGTERM first (it ends what it
# started), SIGKILL 60 s later; the session bus then ends with it.
exec dbus-run-session -- timeout --kill-after=60 "${BENCH_LIMIT_SECONDS:-3600}" \
    /usr/bin/python3 -u "$repo/bench/access_bench.py" --client "$client"
