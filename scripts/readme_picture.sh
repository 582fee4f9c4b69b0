#!/bin/sh
# Makes the README's picture, docs/morvane.png: the end-to-end test
# ReadmePicture.EveryPaneInTheMiddleOfAFight plays the practice world with
# every pane on and takes the picture of the client's window.
#   scripts/readme_picture.sh          (builds what it needs in build/)
set -e
cd "$(dirname "$0")/.."
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 2)" --target morvane morvane-practice e2e_tests
MORVANE_README_PICTURE="$PWD/docs/morvane.png" scripts/with-xvfb.sh \
    build/e2e_tests --gtest_filter='ReadmePicture.*'
echo "docs/morvane.png: $(identify -format '%wx%h' docs/morvane.png 2>/dev/null || echo written)"
