#!/usr/bin/env bash
# Makes the README's screenshots of solvane from the running program: the main window with
# data flowing from gps-sim, and the Comport dialog. Writes docs/screenshots/*.png.
#
# The program runs on a virtual display (Xvfb) with a small window manager for the frames,
# inside the clock harness, so that pressing "Update time" for the picture records the clock
# setting instead of making it; its clock reads a fixed moment (faketime) and gps-sim sends
# the same moment, so the pictures come out the same on every run. Installs what it needs
# (Xvfb, xdotool, openbox, ImageMagick).
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
out="$repo/docs/screenshots"
build="$repo/build/test"

source "$repo/scripts/packages.sh"
ensure_packages "${SOLVANE_BUILD_PACKAGES[@]}" "${SOLVANE_TEST_PACKAGES[@]}" "${SOLVANE_SCREENSHOT_PACKAGES[@]}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSOLVANE_SANITIZE=ON >/dev/null
fi
cmake --build "$build" --target solvane gps-sim clock-harness clock_interposer >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/solvane-screenshots.XXXXXX")
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A port map of its own, so gps-sim's port never meets a port of this machine.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/folder" "$XDG_CONFIG_HOME"
printf '[Port]\r\nPort=COM3\r\n[Baud]\r\nBaud=4800\r\n[Data]\r\nData=8\r\n[Stop]\r\nStop=1\r\n[Parity]\r\nParity=None\r\n[SaveTime]\r\nSaveTime=N\r\n' \
  >"$work/folder/GPSdata.ini"

# A display of its own: Xvfb says on the descriptor which number it took.
exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 800x600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 -u "$display_fd" number || { cat "$work/xvfb.log" >&2; echo "screenshots: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
xsetroot -solid '#3a6ea5' 2>/dev/null || true
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

# The computer's clock reads 12:15 in Amsterdam on 30 June 2024 (faketime takes the moment
# in the program's zone), which is 10:15 UTC, where gps-sim starts too.
zone=Europe/Amsterdam
moment_local="2024-06-30 12:15:00"
"$build/tools/gps-sim/gps-sim" --name COM3 --start 2024-06-30T10:15:00 >"$work/gps-sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^gps-sim: port' "$work/gps-sim.log" && break; sleep 0.1; done

faketime_library=$(dpkg -L libfaketime | grep '/libfaketime.so.1$' | head -n 1)
(cd "$work/folder" && \
  TZ=$zone QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
  LD_PRELOAD="$faketime_library" FAKETIME="@$moment_local" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  "$build/tests/support/clock_harness/clock-harness" --record "$work/clock-record" -- "$build/solvane/solvane" \
  >"$work/solvane.log" 2>&1) &
pids+=($!)

xdo() { timeout 60 xdotool "$@"; }
window=$(xdo search --sync --onlyvisible --name '^Quillo Solvane' | head -n 1)
xdo windowfocus --sync "$window"
eval "$(xdo getwindowgeometry --shell "$window")"
menu_bar=$((HEIGHT - 227))
click() { xdo mousemove --window "$window" "$1" "$2" click 1; }

sleep 1
click $((15 + 37)) $((menu_bar + 143 + 8 + 12))     # Open
sleep 4                                              # a few sentences arrive
click $((224 + 37)) $((menu_bar + 112 + 12))         # Update time (recorded by the harness)
sleep 1.5
mkdir -p "$out"
import -window "$window" -frame "$out/main-window.png"

click 30 $((menu_bar / 2))                           # Settings
sleep 0.5
click 40 $((menu_bar + 12))                          # Comport
dialog=$(xdo search --sync --onlyvisible --name '^Comport' | head -n 1)
sleep 0.5
import -window "$dialog" -frame "$out/comport-dialog.png"

echo "screenshots: wrote $out/main-window.png and $out/comport-dialog.png"
echo "screenshots: the clock setting that \"Update time\" asked for (recorded, not made):"
sed 's/^/  /' "$work/clock-record"
