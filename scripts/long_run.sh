#!/bin/bash
# Long run: the client, built with AddressSanitizer and UBSan, plays the
# practice world on 127.0.0.1 for LONG_RUN_MINUTES (30) under an Xvfb of its
# own. A scripted player logs in and then types a command every
# LONG_RUN_PAUSE seconds (2), walking, talking, fighting and asking for lists,
# with keys typed by xdotool; sounds come from the practice world's web site.
# Every minute the scrollback is emptied ("//clear") and the client's resident
# memory sampled: what it holds then is what it keeps beyond the text, which
# must not grow (ASan keeps freed memory in a quarantine of 32 MiB here,
# which fills in the first minutes). At the end the client is asked to quit; any sanitizer
# report, a client that died, or a client that stopped answering makes the
# run fail.
#
#   scripts/long_run.sh [CLIENT [PRACTICE_SERVER]]
#       defaults: build-asan/morvane and build/morvane-practice
#
# Prints the memory samples (MiB) and their growth from minute 5 to the end.
set -u
repo=$(cd "$(dirname "$0")/.." && pwd)
client=${1:-$repo/build-asan/morvane}
practice=${2:-$repo/build/morvane-practice}
minutes=${LONG_RUN_MINUTES:-30}
pause=${LONG_RUN_PAUSE:-2}
for f in "$client" "$practice"; do
    [ -x "$f" ] || { echo "long_run: no executable $f (build it first)" >&2; exit 2; }
done
if [ -z "${MORVANE_LONG_RUN_XVFB:-}" ]; then
    MORVANE_LONG_RUN_XVFB=1 exec "$repo/scripts/with-xvfb.sh" "$0" "$client" "$practice"
fi

dir=$(mktemp -d /tmp/morvane-long-run-XXXXXX)
server= ; pid=
cleanup() {
    trap - EXIT INT TERM
    [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    [ -n "$server" ] && kill -TERM "$server" 2>/dev/null
    wait 2>/dev/null
    [ -z "${LONG_RUN_KEEP:-}" ] && rm -rf "$dir"
}
trap cleanup EXIT INT TERM

"$practice" --port 0 >"$dir/practice.log" 2>&1 &
server=$!
for _ in $(seq 100); do grep -q "listening on" "$dir/practice.log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/practice.log" | head -n 1)
web=$(sed -n 's/.*web site on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/practice.log" | head -n 1)
[ -n "$port" ] || { echo "long_run: the practice server did not start" >&2; cat "$dir/practice.log" >&2; exit 1; }

mkdir -p "$dir/home"
HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config MORVANE_SERVER=127.0.0.1:$port MORVANE_WEB=127.0.0.1:${web:-1} \
    FONTCONFIG_FILE=$repo/tests/support/fonts.conf \
    ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=32:log_path=$dir/asan UBSAN_OPTIONS=print_stacktrace=1:log_path=$dir/ubsan \
    "$client" >"$dir/client.log" 2>&1 &
pid=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Morvane$' | head -n 1)
[ -n "$wid" ] || { echo "long_run: no client window" >&2; exit 1; }

type_line() {
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool type --delay 15 -- "$1"
    xdotool key Return
}
sleep 3
type_line "Longrunner"
sleep 1
type_line "secret"
sleep 2

commands=(n e s w look who "say hello, world" exits "kill rat" n n s s e w help tutorial score
          inventory "gossip anyone around?" "sound door" "sound world/bell" "//echo long run"
          "say the quick brown fox jumps over the lazy dog")
rss() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status" 2>/dev/null; }
echo "minute rss_mib"
echo "0 $(rss)"
end=$((SECONDS + ${LONG_RUN_SECONDS:-$((minutes * 60))}))
next_sample=$((SECONDS + 60))
minute=0
i=0
status=0
while [ $SECONDS -lt $end ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "long_run: the client died" >&2
        status=1
        break
    fi
    type_line "${commands[$((i % ${#commands[@]}))]}"
    i=$((i + 1))
    sleep "$pause"
    if [ $SECONDS -ge $next_sample ]; then
        minute=$((minute + 1))
        type_line "//clear"
        sleep 1
        sample=$(rss)
        echo "$minute $sample"
        [ $minute -eq 5 ] && at_five=$sample
        next_sample=$((next_sample + 60))
    fi
done
echo "commands typed: $i"
[ -n "${at_five:-}" ] && echo "growth from minute 5 to minute $minute: $(awk -v a="$at_five" -v b="$sample" 'BEGIN { printf "%.1f", b - a }') MiB"
# The last screen, kept with LONG_RUN_KEEP=1 for looking at.
import -window root "$dir/last-screen.png" 2>/dev/null && [ -n "${LONG_RUN_KEEP:-}" ] && echo "last screen: $dir/last-screen.png"
if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    if kill -0 "$pid" 2>/dev/null; then
        echo "long_run: the client did not end within 10 s of SIGTERM" >&2
        status=1
    fi
fi
pid=
if ls "$dir"/asan* "$dir"/ubsan* >/dev/null 2>&1; then
    echo "long_run: sanitizer reports:" >&2
    cat "$dir"/asan* "$dir"/ubsan* >&2
    status=1
fi
grep -a -i "runtime error\|AddressSanitizer" "$dir/client.log" >&2 && status=1
[ $status -eq 0 ] && echo "long run: nothing found"
exit $status
