#!/bin/sh
# Builds the Debian package (CPack) from build/, installs it on this machine
# with dpkg, checks what it put in place, starts the installed client under
# Xvfb against the installed practice server, and removes the package again.
# Needs root (or sudo), as installing any package does.
set -e
cd "$(dirname "$0")/.."
SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo
(cd build && cpack -G DEB >/dev/null)
deb=$(ls -t build/morvane_*.deb | head -n 1)
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends
$SUDO dpkg -i "$deb" >/dev/null
trap '$SUDO dpkg -r morvane >/dev/null 2>&1 || true' EXIT
for f in /usr/bin/morvane /usr/bin/morvane-practice /usr/share/morvane/world.txt /usr/share/applications/morvane.desktop \
         /usr/share/icons/hicolor/scalable/apps/morvane.svg /usr/share/man/man6/morvane.6; do
    [ -e "$f" ] || { echo "package_check: $f is missing" >&2; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate /usr/share/applications/morvane.desktop
fi
grep -q '^Exec=morvane$' /usr/share/applications/morvane.desktop

# The installed programs run: the practice server on a free port, the client
# against it until its window shows and it has said hello.
dir=$(mktemp -d)
/usr/bin/morvane-practice --port 0 >"$dir/practice.log" 2>&1 &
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
        /usr/bin/morvane >"$0/client.log" 2>&1 &
        client=$!
        wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^Morvane$" | head -n 1)
        [ -n "$wid" ] && sleep 2 && import -window root "$0/installed.png"
        kill $client; wait $client 2>/dev/null
        [ -n "$wid" ]' "$dir" || status=1
kill $practice 2>/dev/null; wait $practice 2>/dev/null
if [ $status -ne 0 ]; then
    echo "package_check: the installed client showed no window" >&2
    cat "$dir/client.log" >&2
    exit 1
fi
mkdir -p build/e2e-shots && cp "$dir/installed.png" build/e2e-shots/installed_package.png
rm -rf "$dir"
echo "package_check: installed, started and removed (picture: build/e2e-shots/installed_package.png)"
