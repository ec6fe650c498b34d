#!/usr/bin/env bash
# Makes the README's screenshots of solvane.exe on Windows from the running program under
# Wine: the main window with sentences from a recorded receiver log and "Update time"
# pressed (Wine refuses to set the clock: "Update failed"), and the Comport dialog. Writes
# docs/screenshots/windows-*.png.
#
# Runs in a user namespace of its own (where nothing can set the clock) with a Wine prefix of
# its own whose programs all share one Wine desktop window, on a virtual display: Wine then
# draws the frames as Windows does, and the probe that reads the windows' places sees them.
# The port is a pseudo-terminal mapped as COM11. Builds what it needs in build/windows.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
source "$repo/scripts/wine-common.sh"
source "$repo/scripts/wine-session.sh"
build="$repo/build/windows"
out="$repo/docs/screenshots"

if [ "${SOLVANE_IN_WINE_NAMESPACE:-}" != 1 ]; then
  source "$repo/scripts/packages.sh"
  ensure_packages "${SOLVANE_SCREENSHOT_PACKAGES[@]}"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$repo" -B "$build" -G Ninja --toolchain "$repo/cmake/mingw-w64-x86_64.cmake" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  cmake --build "$build" --target solvane window-probe >/dev/null
  export SOLVANE_IN_WINE_NAMESPACE=1
  exec unshare --user --map-root-user --mount "$0" "$@"
fi
require_user_namespace
for device in /dev/ttyS* /dev/ttyUSB* /dev/ttyACM*; do
  [ -e "$device" ] && mount --bind /dev/null "$device"
done
work=$(mktemp -d "${TMPDIR:-/tmp}/solvane-screenshots.XXXXXX")
cleanup() {
  end_started_processes
  # The prefix's server was started to stay: end it and its programs (this prefix's alone).
  if [ -n "${WINEPREFIX:-}" ]; then /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
  timeout 20 /usr/lib/wine/wineserver -w 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The display comes first, for every program of the prefix.
if ! start_display 800x600x24 "$work/xvfb.log"; then
  cat "$work/xvfb.log" >&2; echo "screenshots: Xvfb did not start" >&2; exit 1
fi
export TZ=UTC

export WINEPREFIX="$work/prefix"
"$WINE" wineboot --init >/dev/null 2>&1
remove_default_com_links
"$WINE" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
"$WINE" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 760x460 /f >/dev/null 2>&1
# The desktop that wineboot's server made was not the named one: end that server (it serves
# this prefix only) and start one for the rest of the run, whose first program makes the
# desktop as set above. A starting server links the machine's serial devices as COM ports
# again, so the links go once it runs.
/usr/lib/wine/wineserver -k 2>/dev/null || true
timeout 20 /usr/lib/wine/wineserver -w 2>/dev/null || true
/usr/lib/wine/wineserver -p >/dev/null 2>&1
"$WINE" cmd /c exit >/dev/null 2>&1
remove_default_com_links

mkdir -p "$work/folder"
printf '[Port]\r\nPort=COM11\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n' \
  >"$work/folder/GPSdata.ini"

start_fed_port "$work/feed" "$WINEPREFIX/dosdevices/com11" "$work/socat.log" || true


(cd "$work/folder" && exec "$WINE" "$build/solvane.exe") >"$work/solvane.log" 2>&1 &
pids+=($!)

# The probe runs under Wine directly: this prefix is not the tests' prepared one.
probe_program="$build/tests/e2e/windows/window-probe.exe"
probe_runner=("$WINE")
xdo() { timeout 60 xdotool "$@"; }
desktop=$(xdo search --sync --onlyvisible --name '^Default - Wine desktop' | head -n 1)
for _ in $(seq 60); do window_probe place SolvaneForm1 "Quillo Solvane" >/dev/null && break; sleep 0.5; done
read -r left top right bottom x y < <(window_probe place SolvaneForm1 "Quillo Solvane")
click() { xdo mousemove --window "$desktop" "$1" "$2" click 1; }
shoot() {  # file left top right bottom
  import -window "$desktop" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" +repage "$1"
}

sleep 1
click $((x + 15 + 37)) $((y + 143 + 8 + 12))         # Open
sleep 1
grep -a -v '^#' "$repo/tests/data/nmea/ac12.log" | head -40 | sed 's/\r$//; s/$/\r/' >&"$feed"
sleep 2
click $((x + 224 + 37)) $((y + 112 + 12))            # Update time: Wine refuses
sleep 1.5
mkdir -p "$out"
shoot "$out/windows-main-window.png" "$left" "$top" "$right" "$bottom"

click $((x + 30)) $((y - 10))                         # Settings, in the menu bar above
sleep 0.5
click $((x + 40)) $((y + 10))                         # Comport
for _ in $(seq 60); do window_probe place SolvaneForm2 Comport >/dev/null && break; sleep 0.5; done
sleep 1
read -r left top right bottom _ _ < <(window_probe place SolvaneForm2 Comport)
shoot "$out/windows-comport-dialog.png" "$left" "$top" "$right" "$bottom"
window_probe close SolvaneForm2 Comport >/dev/null || true
window_probe close SolvaneForm1 "Quillo Solvane" >/dev/null || true
sleep 2
echo "screenshots: wrote $out/windows-main-window.png and $out/windows-comport-dialog.png"
