#!/bin/sh
# Installs what is missing, builds the client and the practice server (not the
# tests), starts the practice server on 127.0.0.1 and the client connected to
# it, and stops the server when the client ends. With MORVANE_SERVER set
# (host:port) the client goes there instead and no practice server starts.
# Without a display the client runs under Xvfb.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target morvane morvane-practice
if [ -z "$MORVANE_SERVER" ]; then
    PORT=${MORVANE_PRACTICE_PORT:-4000}
    log=$(mktemp)
    ./build/morvane-practice --port "$PORT" >"$log" 2>&1 &
    PRACTICE=$!
    trap 'kill $PRACTICE 2>/dev/null; rm -f "$log"' EXIT INT TERM
    # The server prints "morvane-practice listening on 127.0.0.1:PORT" once it
    # accepts connections; wait for that line (at most 10 s), not a fixed time.
    i=0
    until grep -q "listening on" "$log"; do
        if ! kill -0 "$PRACTICE" 2>/dev/null; then
            cat "$log" >&2
            echo "The practice server could not start on 127.0.0.1:$PORT (is the port taken?)." >&2
            echo "Choose another one: MORVANE_PRACTICE_PORT=4001 sh scripts/play.sh" >&2
            exit 1
        fi
        i=$((i + 1))
        if [ "$i" -gt 100 ]; then
            echo "The practice server did not start listening within 10 s." >&2
            exit 1
        fi
        sleep 0.1
    done
    PORT=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)
    echo "practice server listening on 127.0.0.1:$PORT"
    export MORVANE_SERVER="127.0.0.1:$PORT"
    # The practice world's sound pack comes from its own web site.
    WEB=$(sed -n 's/.*web site on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n 1)
    [ -n "$WEB" ] && export MORVANE_WEB="127.0.0.1:$WEB"
fi
if [ -n "$DISPLAY" ]; then
    ./build/morvane
else
    echo "no DISPLAY: running the client under Xvfb"
    ./scripts/with-xvfb.sh ./build/morvane
fi
