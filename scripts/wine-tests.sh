#!/usr/bin/env bash
# Runs the Windows test programs of a cross-build under Wine:
#   scripts/wine-tests.sh [build folder, default build/windows] [CTest options...]
# Everything runs in a user namespace of its own with a mount namespace: there the kernel
# refuses clock changes, the machine's serial devices are hidden behind /dev/null, and the
# Wine prefix is private to the build folder (made once, kept for later runs).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine-common.sh"

build="$(realpath "${1:-build/windows}")"
shift || true

if [ "${SOLVANE_IN_WINE_NAMESPACE:-}" != 1 ]; then
  export SOLVANE_IN_WINE_NAMESPACE=1
  exec unshare --user --map-root-user --mount "$0" "$build" "$@"
fi
require_user_namespace

# The serial devices of this machine are out of reach of anything started here.
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
  [ -e "$device" ] && mount --bind /dev/null "$device"
done

export WINEPREFIX="$build/wine-prefix"
if [ ! -f "$WINEPREFIX/.solvane-ready" ]; then
  rm -rf "$WINEPREFIX"
  start=$SECONDS
  "$WINE" wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  remove_default_com_links
  touch "$WINEPREFIX/.solvane-ready"
  echo "Wine prefix made in $((SECONDS - start)) s"
fi

# COM ports of the tests (tests/support/wine_port.h says which program uses which): each a
# pseudo-terminal made by a writer of its own (socat) that passes on what the test writes into
# a named pipe, and that closes the pseudo-terminal when the test closes the pipe, after which
# a new one takes its place. One more port is mapped to a device that is not there. (No file
# that Windows programs open may be called "comN.anything": that name is the device COMN.)
ports="$build/wine-ports"
pty_ports=(5 6 7 8 9 10 11 13 14)
missing_port=20
rm -rf "$ports" && mkdir -p "$ports"
export SOLVANE_WINE_PORTS="Z:${ports//\//\\}"

feed_port() {
  local number=$1 writer=
  trap '[ -n "$writer" ] && kill "$writer" 2>/dev/null; exit 0' TERM
  while :; do
    socat -U PTY,link="$ports/com$number",rawer OPEN:"$ports/feed-$number",rdonly 2>/dev/null &
    writer=$!
    wait "$writer" || true
    sleep 0.1
  done
}
feeders=()
stop_feeders() {
  local feeder
  for feeder in "${feeders[@]}"; do kill "$feeder" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop_feeders EXIT
for number in "${pty_ports[@]}"; do
  mkfifo "$ports/feed-$number"
  feed_port "$number" &
  feeders+=($!)
done

# Wine maps the ports listed under HKLM\Software\Wine\Ports (and lists them under
# HARDWARE\DEVICEMAP\SERIALCOMM) whenever its server starts, and it links the machine's own
# serial devices anew then too. So the list is written first, then one server is started for
# the whole run, and the default links are removed once it has made them.
{
  echo REGEDIT4
  echo
  echo '[HKEY_LOCAL_MACHINE\Software\Wine\Ports]'
  for number in "${pty_ports[@]}"; do echo "\"COM$number\"=\"$ports/com$number\""; done
  echo "\"COM$missing_port\"=\"$ports/com$missing_port\""
} > "$ports/ports.reg"
"$WINE" regedit /S "Z:${ports//\//\\}\\ports.reg" >/dev/null 2>&1
/usr/lib/wine/wineserver -w

# The server's desktop, made by the first program of the run, decides for every later one
# whether windows can be made: it gets a virtual display of its own (Xvfb), so that the
# tests of windows can show theirs (each on a display of its own, scripts/wine-run-on-display.sh,
# or on this one when they move windows: tests/platform/win32/CMakeLists.txt says why).
# Its size is the screen every program of the run sees: as large as the displays the windows
# are shown on, so that a window stays at its designed place (the Dutch main window reaches
# 877 x 458 pixels) and may grow to 150 % of its size.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
desktop_display=$!
stop_run() {
  kill "$desktop_display" 2>/dev/null || true
  stop_feeders
}
trap stop_run EXIT
read -r -t 30 -u "$display_fd" number || { echo "wine-tests: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

/usr/lib/wine/wineserver -p >/dev/null 2>&1
"$WINE" cmd /c exit >/dev/null 2>&1
remove_default_com_links
for number in "${pty_ports[@]}" "$missing_port"; do
  ln -sfn "$ports/com$number" "$WINEPREFIX/dosdevices/com$number"
done

# A folder that takes no new file but holds a writable settings file: a read-only mount of
# the folder, with the file mounted writable over its own name.
fixtures="$build/wine-fixtures"
rm -rf "$fixtures" && mkdir -p "$fixtures/locked"
: > "$fixtures/locked/GPSdata.ini"
: > "$fixtures/GPSdata.ini"
mount --bind "$fixtures/locked" "$fixtures/locked"
mount -o remount,bind,ro "$fixtures/locked"
mount --bind "$fixtures/GPSdata.ini" "$fixtures/locked/GPSdata.ini"
export SOLVANE_LOCKED_FOLDER="Z:${fixtures//\//\\}\\locked"

status=0
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@" || status=$?
/usr/lib/wine/wineserver -k >/dev/null 2>&1
exit $status
