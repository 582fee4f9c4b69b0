#!/bin/sh
# Installs what is missing, builds the client, and runs every test:
# the normal build (unit, pane and end-to-end tests under Xvfb) and the Debian
# package, then the unit and pane tests again in a build with AddressSanitizer
# and UBSan, then each fuzz program for a few seconds.
set -e
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
JOBS=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$JOBS"
(cd build && ../scripts/with-xvfb.sh ctest --output-on-failure --timeout 300 -j"$JOBS")
# The Debian package installs, starts and is removed again.
./scripts/package_check.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DMORVANE_SANITIZE=ON -DMORVANE_BENCH=OFF
cmake --build build-asan -j"$JOBS"
# GTK and fontconfig keep caches for the life of the process; only real faults matter here.
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
(cd build-asan && ../scripts/with-xvfb.sh ctest --output-on-failure --timeout 600 -j"$JOBS")
# Every fuzz program builds and runs a few seconds on its corpus: a fixed
# number of inputs from a fixed seed, the same on every machine.
FUZZ_RUNS=${FUZZ_RUNS:-10000} FUZZ_SEED=${FUZZ_SEED:-1} ./scripts/fuzz.sh
echo "all tests passed"
