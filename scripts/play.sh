#!/bin/sh
# Installs what is missing, builds, starts the practice server on 127.0.0.1
# and the client connected to it. Without a display the client runs under Xvfb.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc 2>/dev/null || echo 2)"
PORT=${MORVANE_PRACTICE_PORT:-4000}
if [ -z "$MORVANE_SERVER" ]; then
    ./build/morvane-practice --port "$PORT" &
    PRACTICE=$!
    trap 'kill $PRACTICE 2>/dev/null' EXIT INT TERM
    export MORVANE_SERVER="127.0.0.1:$PORT"
    sleep 0.3
fi
if [ -n "$DISPLAY" ]; then
    ./build/morvane
else
    echo "no DISPLAY: running the client under Xvfb"
    ./scripts/with-xvfb.sh ./build/morvane
fi
