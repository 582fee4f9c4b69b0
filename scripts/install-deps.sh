#!/bin/sh
# Installs what building, running and testing the client needs on Debian 12.
# Idempotent: when every package is already there it only checks and returns.
# Usage: install-deps.sh [--tests]
# --no-install-recommends matters: recommended packages bring another monospace
# font that becomes the system "monospace" and changes every text metric.
set -e
PKGS="cmake g++ make pkg-config libwxgtk3.2-dev libgtk-3-dev libcairo2-dev libx11-dev libxext-dev \
portaudio19-dev libasound2-dev libvorbisidec-dev libogg-dev libgtest-dev libbenchmark-dev xvfb xauth xdotool \
imagemagick x11-apps xclip fonts-dejavu-core vorbis-tools sox librsvg2-bin liblua5.4-dev \
dbus-daemon dbus-bin at-spi2-core python3-gi gir1.2-atspi-2.0 libspeechd-dev"
# liblua5.4-dev: the interpreter of the player's scripts.
# librsvg2-bin: rsvg-convert draws the PNG icons from the SVG at build time.
# dbus-daemon, dbus-bin, at-spi2-core, python3-gi, gir1.2-atspi-2.0: the
# screen reader's end-to-end test (a session bus, the accessibility bus and
# registry, and an AT-SPI client in python).
# libspeechd-dev: the client speaks game text itself through speech-dispatcher
# when the player asks (//access speech on).
# With --tests, also what only the tests need: clang for the fuzz programs,
# dpkg-dev for building the Debian package, and the package's checkers
# (lintian, desktop-file-validate from desktop-file-utils, appstreamcli
# from appstream), and speech-dispatcher for the speech mode's end-to-end test
# (its generic module writes what it is given to a file).
[ "$1" = "--tests" ] && PKGS="$PKGS clang libclang-rt-14-dev dpkg-dev lintian desktop-file-utils appstream \
speech-dispatcher"
missing=""
for p in $PKGS; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends $missing
