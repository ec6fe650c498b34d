#!/usr/bin/env bash
# Builds solvane-nl, the Dutch edition, when needed and starts it in the current directory,
# where it keeps its settings file GPSclock.ini. ./run --nl calls this.
#   scripts/run-nl.sh              start solvane-nl
#   scripts/run-nl.sh --simulate   also start gps-sim, a simulated receiver, under the port
#                                  name of GPSclock.ini (COM1 when there is none), and stop it
#                                  when the program ends
# The program sets the computer's clock (at every full hour and on "Synchroniseer") when it
# has the right to. SOLVANE_RUN_WRAPPER, when set, is a command that the program is started
# through, for tries that must not touch the clock, for instance the clock harness:
#   SOLVANE_RUN_WRAPPER="build/test/tests/support/clock_harness/clock-harness --record /tmp/rec --"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

simulate=false
for argument in "$@"; do
  case "$argument" in
    --simulate) simulate=true ;;
    *) echo "usage: $0 [--simulate]" >&2; exit 2 ;;
  esac
done

source "$root/scripts/packages.sh"
ensure_packages "${SOLVANE_BUILD_PACKAGES[@]}"

build="$root/build/run"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target solvane-nl gps-sim >/dev/null

# The port the program will open: the Port key of section ComPort in GPSclock.ini (section
# and key in any case), else the port it is created with.
configured_port() {
  [ -f GPSclock.ini ] || { echo COM1; return; }
  awk 'BEGIN { IGNORECASE = 1; port = "COM1" }
       { sub(/\r$/, ""); line = $0; gsub(/^[ \t]+|[ \t]+$/, "", line) }
       line ~ /^\[/ { section = tolower(line); sub(/\].*/, "", section); sub(/^\[[ \t]*/, "", section)
                      gsub(/[ \t]+$/, "", section); next }
       section == "comport" && tolower(line) ~ /^port[ \t]*=/ && !found {
         port = line; sub(/^[^=]*=[ \t]*/, "", port); found = 1 }
       END { print port }' GPSclock.ini
}

wrapper=()
if [ -n "${SOLVANE_RUN_WRAPPER:-}" ]; then
  read -r -a wrapper <<<"$SOLVANE_RUN_WRAPPER"
fi

if ! $simulate; then
  exec "${wrapper[@]}" "$build/solvane-nl/solvane-nl"
fi

port=$(configured_port)
sim_log=$(mktemp)
"$build/tools/gps-sim/gps-sim" --name "$port" >"$sim_log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$sim_log"' EXIT
# The port map entry exists once gps-sim has named its port.
for _ in $(seq 100); do
  grep -q '^gps-sim: port' "$sim_log" && break
  kill -0 "$sim_pid" 2>/dev/null || { cat "$sim_log" >&2; exit 1; }
  sleep 0.1
done
echo "gps-sim sends to $port"
"${wrapper[@]}" "$build/solvane-nl/solvane-nl"
