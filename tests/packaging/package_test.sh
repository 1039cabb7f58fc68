#!/usr/bin/env bash
# Builds the Debian package from this build, checks its contents and metadata,
# installs it as a user would, starts the installed studio with a fresh home,
# and removes it again: a user's photo sets outlive the package.
# Usage: package_test.sh BUILD_DIR. Exit 77 (skipped) without root and apt.
set -euo pipefail
build=$1
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null || [ -z "${DISPLAY:-}" ]; then
  echo "needs root, apt-get and an X display"; exit 77
fi
if dpkg-query -W -f='${Status}' xingqu 2>/dev/null | grep -q "install ok installed" \
   && [ -z "${XQ_PACKAGE_TEST_MAY_REPLACE:-}" ]; then
  # Never replace a studio someone installed on this machine on purpose; a
  # previous run of this test removes its own install.
  echo "xingqu is installed on this machine; not touching it"; exit 77
fi
work=$(mktemp -d)
studio_pid=
cleanup() {
  [ -n "$studio_pid" ] && kill "$studio_pid" 2>/dev/null || true
  apt-get remove -y -qq xingqu >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The package and what is in it.
cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >/dev/null
deb=$(ls "$work"/out/xingqu_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' > "$work/files"
for f in ./usr/bin/xingqu ./usr/bin/camtune ./usr/bin/xqtool ./usr/share/xqpai/dttMB.dat \
         ./usr/share/xqpai/sound/camera.wav ./usr/share/applications/org.example.xingqu.desktop \
         ./usr/share/applications/org.example.xingqu.camtune.desktop \
         ./usr/share/metainfo/org.example.xingqu.metainfo.xml ./usr/share/man/man1/xingqu.1.gz \
         ./usr/share/man/man1/camtune.1.gz ./usr/share/man/man1/xqtool.1.gz \
         ./usr/share/icons/hicolor/128x128/apps/org.example.xingqu.png ./usr/share/doc/xingqu/copyright; do
  grep -qx "$f" "$work/files" || fail "the package lacks $f"
done
grep -q '^./usr/share/xqpai/bkg/.*\.jpg$' "$work/files" || fail "the package ships no frames"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libgstreamer1.0-0 libcups2 libsqlite3-0 gstreamer1.0-plugins-good qt6-qpa-plugins; do
  grep -q "$d" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# The metadata validators and lintian: no errors.
dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop || fail "desktop files"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.xingqu.metainfo.xml" || fail "metainfo"
lintian --tag-display-limit 0 "$deb" > "$work/lintian" 2>&1 || true
cat "$work/lintian"
if grep -q '^E:' "$work/lintian"; then fail "lintian reports errors"; fi

# Installed as a user would, started with a home of its own.
apt-get install -y -qq "$deb" >/dev/null || fail "apt-get install"
[ -x /usr/bin/xingqu ] || fail "no /usr/bin/xingqu"
/usr/bin/xingqu --version | grep -q '^xingqu ' || fail "xingqu --version"
home="$work/home"
mkdir -p "$home"
data="$home/.local/share/xqpai"
env -i HOME="$home" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" PATH=/usr/bin:/bin XQPAI_CAMERA=test QT_QPA_PLATFORM=xcb \
  XDG_RUNTIME_DIR="$work" /usr/bin/xingqu > "$work/studio.log" 2>&1 &
studio_pid=$!
for _ in $(seq 1 100); do
  [ -f "$data/skin.jpg" ] && xdotool search --pid "$studio_pid" >/dev/null 2>&1 && break
  sleep 0.2
done
kill -0 "$studio_pid" 2>/dev/null || { cat "$work/studio.log"; fail "the installed studio did not stay up"; }
[ -f "$data/dttMB.dat" ] && [ -d "$data/bkg" ] && [ -f "$data/sound/camera.wav" ] || fail "the user's folder was not filled"
[ -f "$data/skin.jpg" ] || fail "no skin in the user's folder"
[ -d "$data/photo" ] || fail "no photo folder"
# With keys alone: the first template (one slot), its first frame, one shot.
# Each step waits for the screen before the next key.
key() { xdotool key --clearmodifiers "$1"; sleep "${2:-2}"; }
sleep 3   # the splash hands over to the main screen
key Return      # 开始制作
key Return      # the first template
key Num_Lock 1  # the frame screen switched Num Lock off
key KP_1        # slot 1 takes the first frame
key Return      # 确定: back to the main screen, shooting
key Return 3    # the shot, then the print screen
shot=$(ls "$data"/photo/*/1.bmp 2>/dev/null | head -1)
[ -n "$shot" ] && [ -s "$shot" ] || { ls -R "$data/photo"; fail "no shot was taken in the installed studio"; }
HOME="$home" XDG_DATA_HOME= /usr/bin/xqtool sets 2>/dev/null | grep -q "opens" || fail "the new set does not open"

# A second start says so and leaves the first running.
env -i HOME="$home" DISPLAY="$DISPLAY" XAUTHORITY="${XAUTHORITY:-}" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work" /usr/bin/xingqu 2> "$work/second.log" \
  || fail "a second start failed"
grep -q "already running" "$work/second.log" || fail "a second start said nothing"
kill -TERM "$studio_pid"
wait "$studio_pid" || true
studio_pid=

# The user's photo sets and own frames outlive removal and reinstall; the
# reinstall adds nothing over them.
mkdir -p "$data/photo/20261215120000"
echo kept > "$data/photo/20261215120000/psinfo.dat"
echo mine > "$data/bkg/mine.txt"
apt-get remove -y -qq xingqu >/dev/null || fail "apt-get remove"
[ ! -e /usr/bin/xingqu ] || fail "removal left /usr/bin/xingqu"
apt-get install -y -qq "$deb" >/dev/null || fail "reinstall"
HOME="$home" XDG_DATA_HOME= /usr/bin/xqtool sets >/dev/null 2>&1 || true
[ "$(cat "$data/photo/20261215120000/psinfo.dat")" = kept ] || fail "a photo set was lost"
[ "$(cat "$data/bkg/mine.txt")" = mine ] || fail "the user's own file was lost"
echo "package test passed"
