#!/usr/bin/env bash
# Takes the README's pictures of the Dutch edition from the running program: the main window
# with data flowing, and the Config dialog. Everything runs on a virtual display (Xvfb) with
# a small window manager for the frames; the program runs under the clock harness, so that it
# can never set this computer's clock, in a temporary working directory, fed by gps-sim.
#   scripts/screenshots-nl.sh [folder]    (default: docs/screenshots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$root/docs/screenshots}")
mkdir -p "$out"

source "$root/scripts/packages.sh"
ensure_packages "${SOLVANE_BUILD_PACKAGES[@]}" "${SOLVANE_TEST_PACKAGES[@]}" "${SOLVANE_SCREENSHOT_PACKAGES[@]}"

# The test build holds the clock harness; configure it as ./test does.
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSOLVANE_SANITIZE=ON >/dev/null
cmake --build "$build" --target solvane-nl gps-sim clock-harness clock_interposer >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A free display number.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
Xvfb "$DISPLAY" -screen 0 1024x640x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
xsetroot -solid '#3a6ea5' 2>/dev/null || true
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1

export XDG_CONFIG_HOME="$work/config"
export TZ=Europe/Amsterdam
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

# Bursts in quick succession keep the lamp lit most of the time, as a busy receiver does.
"$build/tools/gps-sim/gps-sim" --name COM1 --interval 0.04 >"$work/gps-sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^gps-sim: port' "$work/gps-sim.log" && break; sleep 0.1; done

(cd "$work" && exec "$build/tests/support/clock_harness/clock-harness" --record "$work/clock-record" \
   -- "$build/solvane-nl/solvane-nl" >"$work/program.log" 2>&1) &
pids+=($!)

window=$(timeout 60 xdotool search --sync --onlyvisible --name '^Solvane' | head -n 1)
sleep 4  # a few sentences, so that both clocks and the lamp show data
import -window "$window" -frame "$out/solvane-nl-window.png"

# "Config" at the middle of the button (424,15; 75 x 25).
xdotool mousemove --window "$window" 461 27 click 1
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name '^Config' | head -n 1)
sleep 1
import -window "$dialog" -frame "$out/solvane-nl-config.png"
xdotool key --window "$dialog" Escape 2>/dev/null || true
sleep 1

echo "wrote $out/solvane-nl-window.png and $out/solvane-nl-config.png"
if [ -s "$work/clock-record" ]; then
  echo "the program asked to set the clock (recorded, not done):"
  cat "$work/clock-record"
fi
