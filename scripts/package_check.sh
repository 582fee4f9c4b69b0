#!/bin/sh
# Builds the Debian package (CPack) from build/, checks it with Debian's own
# tools (lintian on the .deb, desktop-file-validate on the desktop entry,
# appstreamcli on the AppStream metadata), installs it on this machine with
# dpkg, checks what it put in place, starts the installed client under Xvfb
# against the installed practice server, and removes the package again.
# Needs root (or sudo), as installing any package does; the checkers come with
# `scripts/install-deps.sh --tests`.
set -e
cd "$(dirname "$0")/.."
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
fail() { echo "package_check: $*" >&2; exit 1; }
for tool in lintian desktop-file-validate appstreamcli; do
    command -v $tool >/dev/null || fail "$tool is missing (scripts/install-deps.sh --tests installs it)"
done

(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/morvane_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# lintian must report nothing (it shows errors and warnings by default; the
# package needs no overrides). It complains when run as root, so as root it
# runs as nobody on a copy of the package.
lint_dir=$(mktemp -d)
cp "$deb" "$lint_dir/"
chmod -R a+rX "$lint_dir"
if [ "$(id -u)" -eq 0 ]; then
    lint="setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=$lint_dir"
else
    lint=env
fi
lint_status=0
lint_out=$($lint lintian --fail-on error,warning "$lint_dir/$(basename "$deb")" 2>&1) || lint_status=$?
rm -rf "$lint_dir"
if [ -n "$lint_out" ] || [ $lint_status -ne 0 ]; then
    echo "$lint_out" >&2
    fail "lintian reports the lines above"
fi
echo "lintian: no errors, no warnings"

$SUDO dpkg -i "$deb" >/dev/null
trap '$SUDO dpkg -r morvane >/dev/null 2>&1 || true' EXIT
share=/usr/share
for f in /usr/games/morvane /usr/games/morvane-practice $share/morvane/world.txt \
         $share/applications/io.morvane.Morvane.desktop $share/metainfo/io.morvane.Morvane.metainfo.xml \
         $share/icons/hicolor/scalable/apps/morvane.svg \
         $share/man/man6/morvane.6.gz $share/man/man6/morvane-practice.6.gz \
         $share/doc/morvane/copyright $share/doc/morvane/changelog.gz; do
    [ -e "$f" ] || fail "$f is missing"
done
for n in /usr/bin/morvane /usr/bin/morvane-practice; do
    [ ! -e "$n" ] || fail "$n is installed: the programs belong in /usr/games"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x$size/apps/morvane.png
    [ -e "$png" ] || fail "$png is missing"
    got=$(identify -format '%wx%h' "$png")
    [ "$got" = "${size}x$size" ] || fail "$png is $got, not ${size}x$size"
done
desktop-file-validate $share/applications/io.morvane.Morvane.desktop
appstreamcli validate --no-net $share/metainfo/io.morvane.Morvane.metainfo.xml >/dev/null ||
    { appstreamcli validate --no-net $share/metainfo/io.morvane.Morvane.metainfo.xml >&2; fail "the AppStream metadata does not validate"; }
grep -q '^Exec=morvane$' $share/applications/io.morvane.Morvane.desktop
# The desktop entry names the program without a path: Debian's PATH holds /usr/games.
[ "$(PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games command -v morvane)" = /usr/games/morvane ] ||
    fail "morvane is not found on Debian's PATH"
zcat $share/doc/morvane/changelog.gz | head -n 1 |
    grep -q "^morvane ($(dpkg-deb --field "$deb" Version)) " || fail "the changelog's top entry is not the package's version"
man -l $share/man/man6/morvane-practice.6.gz >/dev/null 2>&1 || fail "the practice server's manual page does not format"

# The installed programs run: the practice server on a free port, the client
# against it until its window shows and it has said hello.
dir=$(mktemp -d)
/usr/games/morvane-practice --port 0 >"$dir/practice.log" 2>&1 &
practice=$!
i=0
until grep -q "listening on" "$dir/practice.log"; do
    i=$((i + 1)); [ $i -lt 100 ] || { cat "$dir/practice.log" >&2; kill $practice; exit 1; }
    sleep 0.1
done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/practice.log" | head -n 1)
mkdir "$dir/home"
status=0
HOME=$dir/home XDG_CONFIG_HOME=$dir/home/.config MORVANE_SERVER=127.0.0.1:$port \
    scripts/with-xvfb.sh sh -c '
        /usr/games/morvane >"$0/client.log" 2>&1 &
        client=$!
        wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Morvane$" | head -n 1)
        [ -n "$wid" ] && sleep 2 && import -window root "$0/installed.png"
        kill $client; wait $client 2>/dev/null
        [ -n "$wid" ]' "$dir" || status=1
kill $practice 2>/dev/null; wait $practice 2>/dev/null
if [ $status -ne 0 ]; then
    cat "$dir/client.log" >&2
    fail "the installed client showed no window"
fi
# Probing the sound devices leaves the terminal quiet (ALSA's and JACK's
# messages are kept off it; the client says itself when there is no device).
if grep -i -E 'alsa|jack|cannot connect to server' "$dir/client.log" >&2; then
    fail "the installed client printed the sound libraries' messages above"
fi
mkdir -p build/e2e-shots && cp "$dir/installed.png" build/e2e-shots/installed_package.png
rm -rf "$dir"
echo "package_check: checked, installed, started and removed (picture: build/e2e-shots/installed_package.png)"
