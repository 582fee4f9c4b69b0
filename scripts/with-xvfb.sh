#!/bin/sh
# Runs a command with DISPLAY set to an Xvfb of its own. The server picks a
# free display number itself (-displayfd), so several of these can start at
# the same moment without two of them taking the same display.
set -e
dir=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$dir"' EXIT INT TERM
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb=$!
i=0
while ! grep -q . "$dir/display" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 150 ] || ! kill -0 "$xvfb" 2>/dev/null; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        exit 1
    fi
    sleep 0.1
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
"$@"
